/*
 * Keeps the line segments, pen, scale and named picture of a drawing area. Lines are stored in
 * user coordinates, so a new scale leaves the segments as they are. Changes to segments or scale
 * notify Drawing, and a new picture name notifies Picture, while moving the pen alone notifies
 * nothing.
 */
#include "forms/Picture.h"

#include <algorithm>
#include <stdexcept>

#include "forms/PictureNames.h"

namespace forms {

void Picture::SetScale(double left, double top, double width, double height) {
  if (left == scaleLeft_ && top == scaleTop_ && width == scaleWidth_ && height == scaleHeight_)
    return;
  scaleLeft_ = left;
  scaleTop_ = top;
  scaleWidth_ = width;
  scaleHeight_ = height;
  Notify(Property::Drawing);
}

void Picture::ResetScale() { SetScale(0, 0, Geometry().width, Geometry().height); }

void Picture::SetCurrent(double x, double y) {
  currentX_ = x;
  currentY_ = y;
}

void Picture::Line(double x1, double y1, double x2, double y2, Color color) {
  segments_.push_back({x1, y1, x2, y2, color});
  // Leaving the pen at the end lets LineTo chain: after a line to (1, 1), LineTo(2, 0) starts at
  // (1, 1).
  SetCurrent(x2, y2);
  Notify(Property::Drawing);
}

void Picture::LineTo(double x, double y, Color color) { Line(currentX_, currentY_, x, y, color); }

void Picture::RemoveLast(std::size_t count) {
  // The subtraction is unsigned, so the count is capped first: taking 5 from 3 leaves 0.
  segments_.resize(segments_.size() - std::min(count, segments_.size()));
  Notify(Property::Drawing);
}

void Picture::Clear() {
  segments_.clear();
  SetCurrent(scaleLeft_, scaleTop_);
  Notify(Property::Drawing);
}

void Picture::KeepOwnDesign() {
  design_ = Drawing{scaleLeft_, scaleTop_, scaleWidth_, scaleHeight_,
                    currentX_,  currentY_, segments_,   picture_};
}

void Picture::RestoreOwnDesign() {
  if (!design_) return;
  const Drawing& design = *design_;
  SetScale(design.scaleLeft, design.scaleTop, design.scaleWidth, design.scaleHeight);
  SetCurrent(design.currentX, design.currentY);
  Restore(segments_, design.segments, Property::Drawing);
  Restore(picture_, design.picture, Property::Picture);
}

void Picture::SetPicture(std::string name) {
  // Checked before anything is assigned, so a throw leaves the old picture in place.
  if (!name.empty() && !picture::IsKnown(name))
    throw std::invalid_argument("unknown picture '" + name + "'");
  if (name == picture_) return;
  picture_ = std::move(name);
  Notify(Property::Picture);
}

}  // namespace forms
