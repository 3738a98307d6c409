#pragma once
// The program's own drawings, by the names the forms give them: window icons and the pictures
// of picture areas. An unknown name draws nothing.

#include <QIcon>
#include <QPainter>
#include <QRect>
#include <string>

namespace qtui {

// Draws the named picture into the rectangle; returns false for an unknown name.
bool DrawPicture(QPainter& painter, const QRect& area, const std::string& name);
QIcon IconFor(const std::string& name);

}  // namespace qtui
