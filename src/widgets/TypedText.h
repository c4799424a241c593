#pragma once

#include <QString>

class QPlainTextEdit;

// The text of a text area as the user typed it. Qt's plain-text form turns a
// non-breaking space into a blank and a line separator into a line feed,
// which changes what is sent or run.
namespace TypedText {

// Each paragraph break as a line feed; every other character, non-breaking
// spaces and line separators (Shift+Return) included, as it stands.
QString Of(const QPlainTextEdit& area);

}  // namespace TypedText
