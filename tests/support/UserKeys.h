#pragma once

#include <QByteArrayView>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Printable ASCII typed as a user types it on a US keyboard: through the
// window system to the window, which hands each key to its focused control,
// with Shift pressed first for the characters that take it.
inline void TypeAsUser(QWidget* window, const QString& keys)
{
    static constexpr QByteArrayView Shifted = "~!@#$%^&*()_+{}|:\"<>?ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (QChar key : keys) {
        const char ascii = key.toLatin1();
        QTest::keyClick(window->window()->windowHandle(), ascii,
                        Shifted.contains(ascii) ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

// Every printable ASCII character, from the blank to "~".
inline QString PrintableASCII()
{
    QString all;
    for (char c = 0x20; c <= 0x7E; ++c) all.append(QChar::fromLatin1(c));
    return all;
}
