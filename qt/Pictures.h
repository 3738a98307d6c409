#pragma once
// The program's own drawings, by the names the forms give them: window icons and the pictures
// of picture areas, keyed by the names of forms/PictureNames.h.

#include <QIcon>
#include <QPainter>
#include <QRect>
#include <string>

namespace qtui {

// Draws the named picture into the rectangle; an unknown name draws nothing, warns and
// returns false.
bool DrawPicture(QPainter& painter, const QRect& area, const std::string& name);
QIcon IconFor(const std::string& name);

}  // namespace qtui
