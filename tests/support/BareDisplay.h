#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// A virtual X display of its own (Xvfb), with no window manager on it, for a
// test that needs what only a real window system has: the X11 selection a
// middle click pastes, a window that nothing but the program activates.
class BareDisplay {
public:
    static bool Available() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

    bool Start()
    {
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                               QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                               QStringLiteral("tcp")});
        if (!server_.waitForStarted(10000)) return false;
        QByteArray number;
        const QDeadlineTimer deadline(10000);
        while (!number.endsWith('\n') && server_.waitForReadyRead(int(deadline.remainingTime())))
            number += server_.readAllStandardOutput();
        name_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        return number.endsWith('\n');
    }
    ~BareDisplay()
    {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    const QString& Name() const { return name_; }
    // The environment of a program that is to show its windows here.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), name_);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return environment;
    }
    // What xdotool answers on this display, or nothing when it fails.
    QString Tool(const QStringList& arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(Environment());
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(10000) || tool.exitCode() != 0) return {};
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

private:
    QProcess server_;
    QString name_;
};
