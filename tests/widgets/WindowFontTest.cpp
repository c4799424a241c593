#include "widgets/WindowFont.h"
#include "calculator/MainWindow.h"
#include "devtools/DeveloperWindow.h"
#include "dialogs/DialogWindow.h"
#include "library/ManagePumpsWindow.h"
#include "support/CarriedFace.h"
#include "support/DatabaseFixture.h"
#include "support/PdfFonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QResource>
#include <QTemporaryDir>

namespace {

const QString Caption = QStringLiteral("Calculated Refill Interval");

// The faces the windows' text is drawn in: a caption, the bold number of
// the independent drug, a library field, a dialog's type and the developer
// windows' text areas, with the carried file each should come from.
struct Use {
    const char* what;
    QFont font;
    QString family;
    int file;
};

QList<Use> Uses()
{
    MainWindow* main = MainWindow::Instance();
    QFont bold = DialogWindow::DesignFont(10);
    bold.setBold(true);
    return {
        {"regular", DialogWindow::DesignFont(10), QStringLiteral("DejaVu Sans"), 0},
        {"bold", bold, QStringLiteral("DejaVu Sans"), 1},
        {"fixed", DeveloperWindow::FixedWidthFont(), QStringLiteral("DejaVu Sans Mono"), 2},
        {"a caption of the main window", main->StaticText1()->font(), QStringLiteral("DejaVu Sans"), 0},
        {"the independent drug's number", main->Label10()->font(), QStringLiteral("DejaVu Sans"), 1},
        {"a library field", ManagePumpsWindow::Instance()->Name()->font(), QStringLiteral("DejaVu Sans"), 0},
    };
}

class WindowFontTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        OpenFresh();
    }
    // A fontconfig that knows only the fonts in the folder (none when it is
    // empty), and the environment that runs a program under it offscreen.
    static QProcessEnvironment Fontconfig(const QTemporaryDir& dir, const QString& fonts)
    {
        const QString config = dir.filePath(QStringLiteral("fonts.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) ADD_FAILURE() << "no fonts.conf";
        file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig>%1<cachedir>%2</cachedir></fontconfig>\n")
                       .arg(fonts.isEmpty() ? QString() : QStringLiteral("<dir>%1</dir>").arg(fonts),
                            dir.filePath(QStringLiteral("cache")))
                       .toUtf8());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environment;
    }
    static QString Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
            return {};
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

TEST_F(WindowFontTest, TheWindowsAreSetInTheCarriedFaces)
{
    EXPECT_TRUE(WindowFont::Load());
    const QList<int> ids = WindowFont::FontIDs();
    ASSERT_EQ(ids.size(), WindowFont::Files().size());
    const QStringList families[] = {{QStringLiteral("DejaVu Sans")}, {QStringLiteral("DejaVu Sans")},
                                    {QStringLiteral("DejaVu Sans Mono")}};
    for (int i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(WindowFont::Files().at(i).toStdString());
        EXPECT_GE(ids.at(i), 0) << "registered";
        // Registered where the program holds it, without inflating a copy first.
        EXPECT_EQ(QResource(WindowFont::Files().at(i)).compressionAlgorithm(), QResource::NoCompression);
        EXPECT_EQ(QFontDatabase::applicationFontFamilies(ids.at(i)), families[i]);
    }
    EXPECT_EQ(WindowFont::Name(), u"DejaVu Sans");
    EXPECT_EQ(WindowFont::FixedName(), u"DejaVu Sans Mono");
    EXPECT_EQ(QApplication::font().family(), WindowFont::Name()) << "the application's font";

    for (const Use& use : Uses()) {
        SCOPED_TRACE(use.what);
        EXPECT_EQ(QFontInfo(use.font).family(), use.family);
        EXPECT_EQ(CarriedFace::Of(use.font), use.file);
    }
}

// The helper starts as the program does on a computer whose fontconfig knows
// no font at all: the windows' faces and their measures, and the faces of a
// printed page, are still the carried ones.
TEST_F(WindowFontTest, TheCarriedFacesServeAComputerWithoutFonts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QProcessEnvironment environment = Fontconfig(dir, QString());
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));

    QHash<QString, QStringList> report;
    for (const QString& line : Run(QStringLiteral(TAVRIN_FONT_REPORT), {pdf}, environment).split(u'\n')) {
        QStringList fields = line.split(u'|');
        if (fields.size() > 1) report.insert(fields.takeFirst(), fields);
    }
    // Qt names its three generic families whatever fonts there are.
    auto known = [&report](const char* when) {
        QStringList families = report.value(QString::fromLatin1(when)).value(0).split(u',');
        families.removeIf([](const QString& family) {
            return family == u"Sans Serif" || family == u"Serif" || family == u"Monospace";
        });
        families.sort();
        return families.join(u',');
    };
    // The computer offers no font; only the carried ones are known, the
    // developer windows' fixed-width face once it is asked for.
    EXPECT_EQ(known("families"), u"DejaVu Sans");
    EXPECT_EQ(known("families asked"), u"DejaVu Sans,DejaVu Sans Mono");
    for (const Use& use : Uses().mid(0, 3)) {
        SCOPED_TRACE(use.what);
        const QStringList seen = report.value(QString::fromLatin1(use.what));
        ASSERT_EQ(seen.size(), 3);
        EXPECT_EQ(seen.at(0).toStdString(), use.family.toStdString());
        EXPECT_EQ(seen.at(1).toInt(), use.file);
        EXPECT_EQ(seen.at(2).toStdString(),
                  QString::asprintf("%.3f", QFontMetricsF(use.font).horizontalAdvance(Caption)).toStdString())
            << "a caption takes the width it takes here";
    }

    QStringList faces;
    for (const PdfFont& face : PdfFonts(pdf)) {
        faces.append(face.name);
        EXPECT_TRUE(face.embedded) << face.name.toStdString();
    }
    faces.sort();
    EXPECT_EQ(faces, (QStringList{QStringLiteral("DejaVuSans"), QStringLiteral("DejaVuSans-Bold")}));
}

// The layout checks of every window, run again where the computer's only
// face is a wide one that fontconfig puts in the place of every other: the
// windows still show every caption whole.
TEST_F(WindowFontTest, TheWindowsShowTheirCaptionsWholeWhereTheComputersFaceIsAnother)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("fonts")));
    const QString fonts = dir.filePath(QStringLiteral("fonts"));
    ASSERT_TRUE(QFile::copy(WindowFont::Files().at(2), fonts + QStringLiteral("/Wide.ttf")));
    const QString output =
        Run(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=WindowLayoutTest.*:LibraryWindowLayoutTest.*")}, Fontconfig(dir, fonts));
    const QRegularExpression passed(QStringLiteral("\\[  PASSED  \\] (\\d+) tests?\\."));
    const QRegularExpressionMatch match = passed.match(output);
    ASSERT_TRUE(match.hasMatch()) << output.toStdString();
    EXPECT_GE(match.captured(1).toInt(), 6) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("FAILED"))) << output.toStdString();
}

}  // namespace
