#pragma once
// One line of a caption, shaped once and drawn from that shape on every paint. A line of a
// reading's characters (digits, sign, point, the clock's and the date's separators and its AM
// and PM) is laid out
// from each character's own glyph and advance and the kerning of each pair, which is what shaping
// gives in a font where none of these characters joins with its neighbour; that is checked once
// per font, pair by pair. Any other line is shaped by Qt's text layout.

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

namespace qtui {

class ShapedLine {
 public:
  // How a font writes the characters of readings: found once per font (comparing fonts is dear)
  // and kept for the program's run. None for a decorated font, whose lines are all shaped.
  class Face;
  static const Face* FaceOf(const QFont& font);

  ShapedLine(const QString& line, const QFont& font);
  // `face` is FaceOf(font), found before.
  ShapedLine(const QString& line, const QFont& font, const Face* face);

  double Width() const { return width_; }
  // Where the character at `index` starts: its glyph's place (Qt's text layout may put its
  // cursor up to the kerning of a pair away); the line's width past its end.
  double CursorX(int index) const;
  // Draws the line with its top left at `top`.
  void Draw(QPainter& painter, QPointF top) const;
  bool Composed() const { return !layout_; }

 private:
  std::unique_ptr<QTextLayout> layout_;  // a line Qt shaped
  QGlyphRun glyphs_;                     // or a line composed of its characters' glyphs
  std::vector<double> starts_;
  double width_ = 0;
};

}  // namespace qtui
