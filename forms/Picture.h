#pragma once
// A picture area: shows a picture (named, drawn by the on-screen layer) and line segments in a
// user coordinate system. The visible area runs from ScaleLeft to ScaleLeft + ScaleWidth across
// and from ScaleTop to ScaleTop + ScaleHeight down; a negative ScaleHeight puts larger values
// higher up. The pen sits at CurrentX/CurrentY.

#include <optional>
#include <string>
#include <vector>

#include "forms/Control.h"

namespace forms {

struct LineSegment {
  double x1, y1, x2, y2;
  Color color;
  bool operator==(const LineSegment&) const = default;
};

class Picture : public Control {
 public:
  explicit Picture(std::string name) : Control(ControlKind::Picture, std::move(name)) {}

  double ScaleLeft() const { return scaleLeft_; }
  double ScaleTop() const { return scaleTop_; }
  double ScaleWidth() const { return scaleWidth_; }
  double ScaleHeight() const { return scaleHeight_; }
  void SetScale(double left, double top, double width, double height);
  // Back to twips of the control's own size.
  void ResetScale();

  double CurrentX() const { return currentX_; }
  double CurrentY() const { return currentY_; }
  void SetCurrent(double x, double y);

  // A segment from (x1, y1) to (x2, y2); the pen ends at (x2, y2).
  void Line(double x1, double y1, double x2, double y2, Color color = 0);
  // A segment from the pen to (x, y).
  void LineTo(double x, double y, Color color = 0);
  // Takes back the last `count` segments (all there are, at most); the pen stays.
  void RemoveLast(std::size_t count);
  // Erases all segments and puts the pen at the origin of the scale.
  void Clear();
  const std::vector<LineSegment>& Segments() const { return segments_; }

  // The picture shown behind the segments, by its name (forms/PictureNames.h); empty for none.
  // An unknown name throws std::invalid_argument.
  const std::string& PictureName() const { return picture_; }
  void SetPicture(std::string name);

 protected:
  void KeepOwnDesign() override;
  void RestoreOwnDesign() override;

 private:
  struct Drawing {
    double scaleLeft, scaleTop, scaleWidth, scaleHeight, currentX, currentY;
    std::vector<LineSegment> segments;
    std::string picture;
  };
  double scaleLeft_ = 0;
  double scaleTop_ = 0;
  double scaleWidth_ = 0;
  double scaleHeight_ = 0;
  double currentX_ = 0;
  double currentY_ = 0;
  std::vector<LineSegment> segments_;
  std::string picture_;
  std::optional<Drawing> design_;
};

}  // namespace forms
