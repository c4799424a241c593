#pragma once

#include <QPixmap>
#include <QString>

// The program's pictures, loaded once from the resource folder. A picture that
// cannot be loaded is a null pixmap, and the next call tries again; after the
// folder changes, every picture is loaded from the new one.
QPixmap Tavrin_Icon_114px();
QPixmap Program224x59();
QPixmap CompanyName240x35();

namespace Pictures {
// The folder the pictures come from; the compiled-in resources by default.
QString ResourceFolder();
void SetResourceFolder(const QString& folder);
// Reads the folder's pictures on a thread of their own while start-up goes
// on; a picture first asked for afterwards waits for that thread and takes
// what it read, unless the folder has changed since.
void ReadAhead();
// Waits for a read ahead and drops what it read: before the application
// it reads with goes.
void EndReadAhead();
// How many pictures were taken from a read ahead.
qsizetype TakenAhead();
}  // namespace Pictures
