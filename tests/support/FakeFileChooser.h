#pragma once

#include "app/FileChooser.h"

#include <QStringList>
#include <deque>

// Answers each file dialog with the next prepared path (empty: the user
// cancelled) and remembers what each save dialog proposed.
class FakeFileChooser : public FileChooser {
public:
    std::deque<QString> Answers;
    QStringList Proposed;
    int OpenAsked = 0;

    void Then(const QString& path) { Answers.push_back(path); }

    QString OpenFile(const FileTypes::FileType&) override
    {
        ++OpenAsked;
        return Next();
    }
    QString SaveFile(const FileTypes::FileType&, const QString& proposedName) override
    {
        Proposed.append(proposedName);
        return Next();
    }

private:
    QString Next()
    {
        if (Answers.empty()) return {};
        QString path = Answers.front();
        Answers.pop_front();
        return path;
    }
};
