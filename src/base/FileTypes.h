#pragma once

#include <QString>
#include <QStringList>

// The one file type of record files, made once at program entry before App
// exists, and the filter of every record-file dialog.
namespace FileTypes {

struct FileType {
    QString Name;           // "text/json"
    QStringList Extensions; // ".json"
    QString MacType;        // "JSON"
    QString MacCreator;     // "????"

    // The type's text form: its name.
    QString ToString() const { return Name; }
    // The name filter a QFileDialog takes: "text/json (*.json)".
    QString DialogFilter() const;
};

// Makes the record-file type, replacing any earlier one.
void Initialize();
// The record-file type; null before Initialize.
const FileType* TextJSON();

}  // namespace FileTypes
