#include "server/ServerExchangeGate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

std::mutex ServerExchangeGate::checksMutex_;
std::atomic<bool> ServerExchangeGate::stopped_ {false};
std::mutex ServerExchangeGate::exchangeMutex_;
thread_local bool ServerExchangeGate::exchanging_ = false;

void ServerExchangeGate::StopChecks(const std::function<QList<QThread*>()>& checks, std::chrono::milliseconds limit)
{
    {
        const std::lock_guard<std::mutex> lock(checksMutex_);
        stopped_ = true;
    }
    // A cancelled exchange ends within moments; a check that waits on the
    // user (its version message) is let go when the time is up. The threads
    // are looked at again after each wait, so a check that another started
    // meanwhile is waited for as well.
    const QDeadlineTimer deadline(limit);
    for (;;) {
        QList<QThread*> running;
        {
            const std::lock_guard<std::mutex> lock(checksMutex_);
            for (QThread* check : checks()) {
                if (check && check != QThread::currentThread() && check->isRunning()) running.append(check);
            }
        }
        if (running.isEmpty() || deadline.hasExpired()) return;
        for (QThread* check : running) check->wait(deadline);
    }
}

void ServerExchangeGate::AllowChecks()
{
    const std::lock_guard<std::mutex> lock(checksMutex_);
    stopped_ = false;
}

bool ServerExchangeGate::Stopped()
{
    return stopped_;
}

bool ServerExchangeGate::InsideExchange()
{
    return exchanging_;
}

ServerExchangeGate::Turn::Turn()
    : lock_(exchangeMutex_, std::defer_lock)
{
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        // A background check holds the turn: the window keeps painting and
        // showing that check's messages, but takes no input, while it waits.
        while (!lock_.try_lock()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
            QThread::msleep(5);
        }
    } else {
        lock_.lock();
    }
    exchanging_ = true;
}

ServerExchangeGate::Turn::~Turn()
{
    exchanging_ = false;
}
