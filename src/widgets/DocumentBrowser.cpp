#include "widgets/DocumentBrowser.h"

#include "base/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTextDocument>

namespace {

// The bytes a data: address holds: "data:[type][;base64],bytes".
QByteArray DataBytes(const QUrl& address)
{
    const QByteArray text = address.path(QUrl::FullyEncoded).toLatin1();
    const qsizetype comma = text.indexOf(',');
    if (comma < 0) return {};
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.mid(comma + 1));
    return text.left(comma).endsWith(";base64") ? QByteArray::fromBase64(bytes) : bytes;
}

}  // namespace

DocumentBrowser::DocumentBrowser(QWidget* parent) : QTextBrowser(parent) {}

QPixmap DocumentBrowser::MissingPicture()
{
    // The toolkit's own sign of a missing picture, as a missing file shows;
    // a frame of our own where the toolkit has none.
    QPixmap missing(QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png"));
    if (!missing.isNull()) return missing;
    missing = QPixmap(16, 16);
    missing.fill(Qt::white);
    QPainter frame(&missing);
    frame.setPen(Qt::gray);
    frame.drawRect(0, 0, 15, 15);
    frame.drawLine(0, 0, 15, 15);
    return missing;
}

QString DocumentBrowser::LocalFile(const QUrl& name) const
{
    if (name.scheme().compare(QStringLiteral("qrc"), Qt::CaseInsensitive) == 0) return u':' + name.path();
    QUrl address = name;
    // A name in a document shown from a file is relative to that file.
    if (address.isRelative() && source().isLocalFile()) address = source().resolved(address);
    QString file;
    if (address.scheme().isEmpty()) file = address.path();
    else if (address.isLocalFile()) file = address.toLocalFile();
    if (file.isEmpty() || file.startsWith(QStringLiteral(":/")) || QDir::isAbsolutePath(file)) return file;
    for (const QString& folder : searchPaths()) {
        const QString beside = QDir(folder).filePath(file);
        if (WholeFile::LookAt(beside).kind != WholeFile::Look::Kind::Missing) return beside;
    }
    return {};
}

QByteArray DocumentBrowser::Read(const QString& file)
{
    if (file.isEmpty()) return {};
    // Compiled in: never a pipe or a device.
    if (file.startsWith(QStringLiteral(":/"))) {
        QFile resource(file);
        return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
    }
    const WholeFile::Contents contents = WholeFile::Read(file, LargestResource);
    if (contents.Read()) return contents.bytes;
    // A file that is not there is missing, not refused.
    if (WholeFile::LookAt(file).kind != WholeFile::Look::Kind::Missing) ++refused_;
    return {};
}

QVariant DocumentBrowser::loadResource(int type, const QUrl& name)
{
    const bool data = name.scheme().compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0;
    const QByteArray bytes = data ? DataBytes(name) : Read(LocalFile(name));
    if (type == QTextDocument::ImageResource) {
        QPixmap picture;
        if (!bytes.isEmpty()) picture.loadFromData(bytes);
        return picture.isNull() ? MissingPicture() : picture;
    }
    // Bytes, if none: a null answer would have the document open the file itself.
    return QVariant(bytes);
}
