#pragma once

#include <QPixmap>
#include <QTextBrowser>
#include <QUrl>

// A browser of the program's HTML documents (the agreement, the document
// viewer) that reads every file the document names, and the document itself
// when it is shown from a file, through the program's one door to its files
// (WholeFile::Read): an ordinary file alone, opened so that it cannot block,
// and of at most LargestResource bytes. A named pipe, a device or a folder
// named by an <img> is refused unopened; Qt's own loading would open it and
// wait for ever. A relative name is looked for beside the document shown
// from a file, else in the search paths; compiled-in resources (":/…",
// "qrc:") and data: addresses are read as they are, and nothing is fetched
// from elsewhere.
//
// A picture that is refused, missing or not a picture shows as missing
// (MissingPicture), never as nothing: the document would otherwise load it
// again by its name, through Qt's file access.
class DocumentBrowser : public QTextBrowser {
    Q_OBJECT

public:
    explicit DocumentBrowser(QWidget* parent = nullptr);

    // A picture or style sheet is a few kilobytes; a photograph fits.
    static constexpr qint64 LargestResource = qint64(16) << 20;

    // The picture shown for one that could not be read.
    static QPixmap MissingPicture();

    // The files the door refused so far (a pipe, a device, a folder, one too
    // large or unreadable), for telling that a named pipe was not waited on.
    int Refused() const { return refused_; }

    QVariant loadResource(int type, const QUrl& name) override;

private:
    // The file the name refers to: a path, a compiled-in resource (":/…"),
    // or empty where it names nothing this browser reads.
    QString LocalFile(const QUrl& name) const;
    // The bytes of the file, through the door; empty when it was refused.
    QByteArray Read(const QString& file);

    int refused_ = 0;
};
