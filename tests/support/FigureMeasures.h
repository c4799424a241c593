#pragma once

#include "widgets/TextWidthCache.h"

#include <QSet>
#include <QString>

// The texts that measuring these figures in the widths' type takes: their
// shapes where the type draws each figure as wide as its shape, else the
// figures themselves.
inline QSet<QString> FigureMeasures(TextWidthCache& widths, const QSet<QString>& figures)
{
    if (!widths.FiguresByShape(widths.DesignPixelSize())) return figures;
    QSet<QString> shapes;
    for (const QString& figure : figures) shapes.insert(TextWidthCache::FigureShape(figure));
    return shapes;
}
