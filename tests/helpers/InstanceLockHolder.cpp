// Test helper: another copy of the program as far as the data folder's lock goes.
//   hold FOLDER  takes the lock and prints "held" (or "running" and ends with
//                status 3 when a copy holds it), then keeps it until killed,
//                printing "front" for every request to come to the front.
//   try FOLDER   takes the lock and gives it back ("acquired", status 0), or
//                asks the copy that holds it to come to the front ("running",
//                status 3).
#include "data/SingleInstanceLock.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {

void Say(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s hold|try FOLDER\n", argv[0]);
        return 2;
    }
    const QByteArray mode = argv[1];
    SingleInstanceLock lock(QString::fromLocal8Bit(argv[2]));
    switch (lock.Acquire()) {
    case SingleInstanceLock::Outcome::Failed:
        Say("failed");
        return 1;
    case SingleInstanceLock::Outcome::HeldByAnother:
        lock.AskHolderToComeToFront();
        Say("running");
        return 3;
    case SingleInstanceLock::Outcome::Acquired:
        break;
    }
    if (mode != "hold") {
        Say("acquired");
        return 0;
    }
    QObject::connect(&lock, &SingleInstanceLock::ToFrontAsked, [] { Say("front"); });
    lock.Listen();
    Say("held");
    // Never outlives a test that forgot it.
    QTimer::singleShot(120000, &application, &QCoreApplication::quit);
    return application.exec();
}
