#include "widgets/DocumentBrowser.h"
#include "support/NotOrdinaryFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

// A picture of its own size, so that the one shown can be told by it.
QByteArray Picture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

class DocumentBrowserTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString Path(const QString& name) const { return folder.filePath(name); }
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Shows the HTML with relative names looked for in the folder, and lays
    // it out as showing it does, which loads its pictures.
    void Show(const QString& html)
    {
        browser.setSearchPaths({folder.path()});
        browser.setHtml(html);
        browser.resize(400, 300);
        (void)browser.grab();
    }
    // The size of the picture the document holds for the name.
    QSize Shown(const QString& name) const
    {
        const QVariant picture = browser.document()->resource(QTextDocument::ImageResource, QUrl(name));
        return picture.value<QPixmap>().size();
    }
    static QSize Missing() { return DocumentBrowser::MissingPicture().size(); }

    QTemporaryDir folder;
    DocumentBrowser browser;
};

// Whatever stands where an <img> points and is no ordinary file (a named
// pipe, a link to one, a folder, a socket, a device, a link to nothing) is
// refused unopened: the picture shows as missing, at once, and what stood
// there stays. Qt's own loading would open a pipe and wait for a writer for
// ever, and would try again by the picture's name after any failed load.
TEST_F(DocumentBrowserTest, APictureThatIsNoOrdinaryFileShowsAsMissingAtOnce)
{
    ASSERT_FALSE(Missing().isEmpty());
    for (const NotOrdinaryAt::Kind kind : NotOrdinaryAt::All) {
        for (const bool absolute : {false, true}) {
            SCOPED_TRACE(std::string(NotOrdinaryAt::Name(kind)) + (absolute ? ", named by its path" : ", named beside"));
            const QString name = QStringLiteral("picture %1%2.png").arg(int(kind)).arg(absolute);
            NotOrdinaryAt other(kind, Path(name));
            const PipeReleaser releaser(other.Pipes());
            const int refused = browser.Refused();
            const QString source = absolute ? other.Path() : name;
            Show(QStringLiteral("<p>Before <img src=\"%1\"> after</p>").arg(source.toHtmlEscaped()));
            EXPECT_EQ(releaser.Released(), 0) << "refused at once, never waited on";
            EXPECT_TRUE(browser.toPlainText().contains(u"after")) << "the document shows";
            EXPECT_EQ(Shown(source), Missing());
            EXPECT_GE(browser.Refused(), refused + 1);
            EXPECT_TRUE(other.LeftAsItWas());
        }
    }
}

// An ordinary picture shows as itself, named beside the document, by its
// path, from the compiled-in resources or in a data: address; one that is
// not there, too large or no picture shows as missing.
TEST_F(DocumentBrowserTest, OrdinaryPicturesShowAndOthersShowAsMissing)
{
    ASSERT_NO_FATAL_FAILURE(Write(QStringLiteral("beside.png"), Picture(7, 5)));
    ASSERT_NO_FATAL_FAILURE(Write(QStringLiteral("by path.png"), Picture(9, 4)));
    ASSERT_NO_FATAL_FAILURE(Write(QStringLiteral("no picture.png"), "not a picture"));
    {
        QFile large(Path(QStringLiteral("large.png")));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        ASSERT_TRUE(large.write(Picture(3, 3)) > 0);
        ASSERT_TRUE(large.resize(DocumentBrowser::LargestResource + 1));
    }
    const QString data = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(Picture(6, 2).toBase64());
    const std::pair<QString, QSize> pictures[] = {
        {QStringLiteral("beside.png"), QSize(7, 5)},
        {Path(QStringLiteral("by path.png")), QSize(9, 4)},
        {QUrl::fromLocalFile(Path(QStringLiteral("by path.png"))).toString(), QSize(9, 4)},
        {QStringLiteral(":/pictures/Tavrin_Icon_114px.png"), QSize(114, 114)},
        {data, QSize(6, 2)},
        {QStringLiteral("not there.png"), Missing()},
        {QStringLiteral("no picture.png"), Missing()},
        {QStringLiteral("large.png"), Missing()},
        // Nothing is fetched from elsewhere.
        {QStringLiteral("http://127.0.0.1:9/picture.png"), Missing()},
    };
    QString html;
    for (const auto& [source, size] : pictures) html += QStringLiteral("<img src=\"%1\">").arg(source.toHtmlEscaped());
    Show(html);
    for (const auto& [source, size] : pictures) {
        SCOPED_TRACE(source.left(60).toStdString());
        EXPECT_EQ(Shown(source), size);
    }
    EXPECT_EQ(browser.Refused(), 1) << "the file too large; one that is not there is missing";
}

// A document shown from its file is read through the same door, and the
// names in it are relative to it.
TEST_F(DocumentBrowserTest, ADocumentShownFromItsFileReadsThroughTheDoorToo)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("pages")));
    ASSERT_NO_FATAL_FAILURE(Write(QStringLiteral("pages/logo.png"), Picture(8, 3)));
    const NotOrdinaryAt pipe(NotOrdinaryAt::Kind::NamedPipe, Path(QStringLiteral("pages/pipe.png")));
    const NotOrdinaryAt document(NotOrdinaryAt::Kind::NamedPipe, Path(QStringLiteral("pages/pipe.html")));
    ASSERT_NO_FATAL_FAILURE(Write(QStringLiteral("pages/page.html"),
                                  "<p>Page <img src=\"logo.png\"><img src=\"pipe.png\"> end</p>"));
    const PipeReleaser releaser(pipe.Pipes() + document.Pipes());
    browser.setSource(QUrl::fromLocalFile(Path(QStringLiteral("pages/page.html"))));
    browser.resize(400, 300);
    (void)browser.grab();
    EXPECT_TRUE(browser.toPlainText().contains(u"end"));
    EXPECT_EQ(Shown(QStringLiteral("logo.png")), QSize(8, 3));
    EXPECT_EQ(Shown(QStringLiteral("pipe.png")), Missing());
    // A document that is a pipe shows nothing, at once.
    browser.setSource(QUrl::fromLocalFile(document.Path()));
    EXPECT_EQ(releaser.Released(), 0) << "never waited on";
    EXPECT_FALSE(browser.toPlainText().contains(u"end"));
}

}  // namespace
