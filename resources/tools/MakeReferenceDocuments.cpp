// Build step: turns the reference documents' sources into the files the
// program carries, and computes the agreement checksum the server knows.
//   MakeReferenceDocuments EULA.html UserGuide.html OUTPUT_FOLDER
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdio>

static QByteArray ReadAll(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(1);
    }
    return file.readAll();
}

static void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s EULA.html UserGuide.html OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // Qt wants a runtime folder that is the user's alone (0700) and warns on
    // every build otherwise; the step needs nothing in it, so it makes its own.
    QTemporaryDir runtime;
    if (!runtime.isValid()) {
        std::fprintf(stderr, "cannot make a private runtime folder: %s\n", qPrintable(runtime.errorString()));
        return 1;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[3]) + u'/';

    // The agreement is carried as 7-bit ASCII with CR line ends, the last line ended too.
    QByteArray agreement = ReadAll(argv[1]);
    for (char c : agreement) {
        if (static_cast<unsigned char>(c) > 127) {
            std::fprintf(stderr, "%s: the agreement must be 7-bit ASCII\n", argv[1]);
            return 1;
        }
    }
    agreement.replace("\r\n", "\n").replace('\n', '\r');
    if (!agreement.endsWith('\r')) agreement.append('\r');
    WriteAll(out + QStringLiteral("EULA.html"), agreement);

    // The server names an agreement by the MD5 of its base64 text with LF line ends.
    QByteArray withLF = agreement;
    withLF.replace('\r', '\n');
    const QByteArray checksum =
        QCryptographicHash::hash(withLF.toBase64(), QCryptographicHash::Md5).toHex().toUpper();
    WriteAll(out + QStringLiteral("ReferenceDocuments.h"),
             "#pragma once\n\n// Generated at build time from resources/reference/EULA.html.\n"
             "inline constexpr char CarriedAgreementChecksum[] = \"" + checksum + "\";\n");

    QTextDocument guide;
    guide.setHtml(QString::fromUtf8(ReadAll(argv[2])));
    QPdfWriter pdf(out + QStringLiteral("TavrinUserManual.pdf"));
    pdf.setTitle(QStringLiteral("Tavrin User Manual"));
    pdf.setCreator(QStringLiteral("Tavrin"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                  QPageLayout::Millimeter));
    guide.print(&pdf);
    return 0;
}
