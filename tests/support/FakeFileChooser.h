#pragma once

#include "data/FileChooser.h"

#include <QStringList>
#include <deque>

// Answers each file dialog with the next prepared path (empty: the user
// cancelled) and remembers what each save dialog proposed and the file type
// each dialog was given.
class FakeFileChooser : public FileChooser {
public:
    std::deque<QString> Answers;
    QStringList Proposed;
    int OpenAsked = 0;
    QStringList TypesAsked;

    void Then(const QString& path) { Answers.push_back(path); }

    QString OpenFile(const FileTypes::FileType& type) override
    {
        ++OpenAsked;
        TypesAsked.append(type.ToString());
        return Next();
    }
    QString SaveFile(const FileTypes::FileType& type, const QString& proposedName) override
    {
        Proposed.append(proposedName);
        TypesAsked.append(type.ToString());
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
