#pragma once
// The two large pictures, drawn anew as line drawings: the scale window's transfer diagram,
// under the fields that sit on it, and the system picture of the output stage.

#include <QPainter>
#include <QRect>

namespace qtui {

// Drawn for a picture area of 6255 x 4095 twips whose fields and labels lie on it at their
// layout places; another size stretches it.
void DrawScalesDiagram(QPainter& painter, const QRect& area);
// Drawn for 576 x 377 pixels; another size stretches it.
void DrawOutputStage(QPainter& painter, const QRect& area);

}  // namespace qtui
