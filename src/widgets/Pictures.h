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
}  // namespace Pictures
