/*
 * Checks how a value is turned into a popup's row index, which controls of a window take the
 * application's font, and how pictures are loaded, kept and read ahead. The popup and font tests
 * go through the fixture's application object. The picture tests do without it, but the resource
 * folder they change outlasts a test, so each saves the shipped folder first and sets it again at
 * the end.
 */
#include "app/App.h"
#include "widgets/Pictures.h"
#include "calculator/MainWindow.h"
#include "widgets/IntegerPopupMenu.h"
#include "support/AppFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

class ControlHelpersTest : public AppFixture {};

TEST_F(ControlHelpersTest, PopupIndexOfAnIntegerPopupIsTheValueLessOne)
{
    IntegerPopupMenu popup;
    popup.addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    // Values 1 to 5 give indexes 0 to 4, and numbers outside that range give -1. Text is read as a
    // number where it can be, so "3" gives 2. The value 2.9 is cut to 2, not rounded to 3, and
    // gives 1.
    const std::pair<QVariant, int> cases[] = {
        {3, 2}, {1, 0}, {5, 4}, {0, -1}, {6, -1}, {-1, -1}, {QStringLiteral("3"), 2}, {QStringLiteral("abc"), -1}, {2.9, 1},
    };
    for (const auto& [value, index] : cases) EXPECT_EQ(app().GetPopupMenuIndex(&popup, value), index) << value.toString().toStdString();
    // Row 0 became current when the items were added to the empty box.
    EXPECT_EQ(popup.currentIndex(), 0) << "the selection is never changed";
}

TEST_F(ControlHelpersTest, PopupIndexOfAPopupMatchesRowTextIgnoringCase)
{
    QComboBox popup;
    // Rows 1 and 2 differ only in case, so both searches for Canada below must stop at the first
    // of them, row 1.
    popup.addItems({QStringLiteral("United States"), QStringLiteral("Canada"), QStringLiteral("canada"), QStringLiteral("2.5")});
    EXPECT_EQ(app().GetPopupMenuIndex(&popup, QStringLiteral("Canada")), 1);
    EXPECT_EQ(app().GetPopupMenuIndex(&popup, QStringLiteral("CANADA")), 1);
    EXPECT_EQ(app().GetPopupMenuIndex(&popup, QStringLiteral("France")), -1);
    // The number is matched as the text "2.5".
    EXPECT_EQ(app().GetPopupMenuIndex(&popup, 2.5), 3);
    QComboBox empty;
    EXPECT_EQ(app().GetPopupMenuIndex(&empty, QStringLiteral("x")), -1);
    QLineEdit notAPopup;
    // A control that is no popup gives 0, not the -1 of a popup without a matching row.
    EXPECT_EQ(app().GetPopupMenuIndex(&notAPopup, QStringLiteral("x")), 0);
}

TEST_F(ControlHelpersTest, WindowFontReachesTextControlsButNotPopupsOrTheMainWindowsButtons)
{
    const QString family = App::WindowFontName();
    auto check = [&](QWidget* window, bool buttonsChange) {
        auto* label = new QLabel(QStringLiteral("a"), window);
        auto* field = new QLineEdit(window);
        auto* box = new QCheckBox(window);
        auto* button = new QPushButton(window);
        auto* popup = new QComboBox(window);
        popup->setEditable(true);
        auto* slider = new QSlider(window);
        auto* viewer = new QTextBrowser(window);
        // Each control gets a font of its own, so a new font on the window alone would not reach
        // it by inheritance. family() returns the name asked for, so Courier need not be
        // installed.
        QFont odd(QStringLiteral("Courier"));
        odd.setPointSize(17);
        for (QWidget* w : std::initializer_list<QWidget*>{label, field, box, button, popup, popup->lineEdit(), slider, viewer})
            w->setFont(odd);
        app().SetWindowFont(window);
        EXPECT_EQ(label->font().family(), family);
        EXPECT_EQ(label->font().pointSize(), 17) << "only the name changes";
        EXPECT_EQ(field->font().family(), family);
        EXPECT_EQ(box->font().family(), family);
        EXPECT_EQ(button->font().family() == family, buttonsChange);
        EXPECT_EQ(popup->font().family(), QStringLiteral("Courier"));
        // An editable combo box holds a line edit of its own, which must not be taken for one of
        // the window's text fields.
        EXPECT_EQ(popup->lineEdit()->font().family(), QStringLiteral("Courier"));
        EXPECT_EQ(slider->font().family(), QStringLiteral("Courier"));
        EXPECT_EQ(viewer->font().family(), QStringLiteral("Courier")) << "an HTML viewer is left as it is";
    };
    QDialog dialog;
    check(&dialog, true);
    check(MainWindow::Instance(), false);
}

TEST(Pictures, LoadOnceAndAreNullWhenMissing)
{
    EXPECT_EQ(Tavrin_Icon_114px().size(), QSize(114, 114));
    EXPECT_EQ(Program224x59().size(), QSize(224, 59));
    const QString shipped = Pictures::ResourceFolder();
    QTemporaryDir empty;
    Pictures::SetResourceFolder(empty.path());
    EXPECT_TRUE(CompanyName240x35().isNull());
    EXPECT_TRUE(CompanyName240x35().isNull());
    EXPECT_TRUE(Tavrin_Icon_114px().isNull()) << "loaded earlier, but from the other folder";

    // A picture that loaded once is not read again.
    QTemporaryDir copy;
    ASSERT_TRUE(QFile::copy(QDir(shipped).filePath("Tavrin_Icon_114px.png"), copy.filePath("Tavrin_Icon_114px.png")));
    Pictures::SetResourceFolder(copy.path());
    EXPECT_EQ(Tavrin_Icon_114px().size(), QSize(114, 114));
    // With the file gone, the size checked next can only come from the picture kept in memory.
    ASSERT_TRUE(QFile::remove(copy.filePath("Tavrin_Icon_114px.png")));
    EXPECT_EQ(Tavrin_Icon_114px().size(), QSize(114, 114));

    Pictures::SetResourceFolder(shipped);
    EXPECT_EQ(CompanyName240x35().size(), QSize(240, 35));
    EXPECT_EQ(Tavrin_Icon_114px().size(), QSize(114, 114));
}

TEST(Pictures, ReadAheadAreThePicturesLoadedAndYieldToAChangedFolder)
{
    const QString shipped = Pictures::ResourceFolder();
    // Loads the file directly, as the reference to compare with. It goes through a QPixmap so that
    // both sides of a comparison come out of a pixmap.
    const auto loaded = [](const QString& folder, const char* file) {
        QPixmap picture;
        picture.load(QDir(folder).filePath(QString::fromLatin1(file)), "PNG");
        return picture.toImage();
    };

    // The same folder again: nothing loaded before counts.
    Pictures::SetResourceFolder(shipped);
    // The counter may already stand above zero from earlier use, so only differences from here are
    // checked.
    const qsizetype before = Pictures::TakenAhead();
    Pictures::ReadAhead();
    EXPECT_EQ(Tavrin_Icon_114px().toImage(), loaded(shipped, "Tavrin_Icon_114px.png"));
    EXPECT_EQ(Program224x59().toImage(), loaded(shipped, "Program224x59.png"));
    EXPECT_EQ(CompanyName240x35().toImage(), loaded(shipped, "CompanyName240x35.png"));
    EXPECT_EQ(Pictures::TakenAhead(), before + 3) << "each picture was taken from the read ahead";
    EXPECT_EQ(Tavrin_Icon_114px().toImage(), loaded(shipped, "Tavrin_Icon_114px.png"));
    EXPECT_EQ(Pictures::TakenAhead(), before + 3) << "and kept";

    // A folder changed while they were read: the new folder's pictures.
    QTemporaryDir other;
    // Ten pixels a side tells this picture from the shipped one of 114.
    QImage square(10, 10, QImage::Format_ARGB32);
    square.fill(Qt::red);
    ASSERT_TRUE(square.save(QDir(other.path()).filePath("Tavrin_Icon_114px.png"), "PNG"));
    Pictures::SetResourceFolder(shipped);
    Pictures::ReadAhead();
    Pictures::SetResourceFolder(other.path());
    EXPECT_EQ(Tavrin_Icon_114px().size(), QSize(10, 10));
    EXPECT_TRUE(CompanyName240x35().isNull());
    // No further picture was counted: what was read from the shipped folder was not used for the
    // new one.
    EXPECT_EQ(Pictures::TakenAhead(), before + 3);

    // Read ahead from a folder without them: null, and asked again later.
    QTemporaryDir empty;
    Pictures::SetResourceFolder(empty.path());
    Pictures::ReadAhead();
    EXPECT_TRUE(Program224x59().isNull());
    ASSERT_TRUE(QFile::copy(QDir(shipped).filePath("Program224x59.png"), QDir(empty.path()).filePath("Program224x59.png")));
    // The null result was not kept. The file copied in since is loaded now, and not from the read
    // ahead, as the count below stays the same.
    EXPECT_EQ(Program224x59().size(), QSize(224, 59));
    EXPECT_EQ(Pictures::TakenAhead(), before + 3);

    Pictures::SetResourceFolder(shipped);
    EXPECT_EQ(Tavrin_Icon_114px().size(), QSize(114, 114));
}

}  // namespace
