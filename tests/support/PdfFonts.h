#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// The fonts of a PDF file as `pdffonts` lists them: each face's name without
// its subset prefix ("DejaVuSans" for "ABCDEF+DejaVuSans") and whether the
// file carries it. Empty when pdffonts fails.
struct PdfFont {
    QString name;
    bool embedded = false;
};

inline QList<PdfFont> PdfFonts(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdffonts"), {path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    QList<PdfFont> fonts;
    // Two heading lines, then: name, type (one or more words), encoding,
    // embedded, subset, unicode, object number and generation.
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    for (const QString& line : lines.mid(2)) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() < 8) continue;
        fonts.append({fields.first().section(u'+', -1), fields.at(fields.size() - 5) == u"yes"});
    }
    return fonts;
}
