#include "widgets/TypedText.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace TypedText {

QString Of(const QPlainTextEdit& area)
{
    QString text = area.document()->toRawText();
    // Qt separates the paragraphs of a document by U+2029.
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

}  // namespace TypedText
