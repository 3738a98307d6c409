#include "qt/Pictures.h"

#include <QPainterPath>
#include <QPixmap>
#include <array>
#include <functional>
#include <map>
#include <string_view>

#include "forms/PictureNames.h"

namespace qtui {

namespace {

// Two thyristors in anti-parallel: the program's own symbol.
void DrawThyristors(QPainter& p, const QRect& r) {
  p.save();
  p.translate(r.topLeft());
  p.scale(r.width() / 32.0, r.height() / 32.0);
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(Qt::black);
  p.drawLine(QPointF(16, 1), QPointF(16, 5));
  p.drawLine(QPointF(16, 27), QPointF(16, 31));
  p.drawLine(QPointF(8, 5), QPointF(24, 5));
  p.drawLine(QPointF(8, 27), QPointF(24, 27));
  p.drawLine(QPointF(8, 5), QPointF(8, 27));
  p.drawLine(QPointF(24, 5), QPointF(24, 27));
  // Left: pointing down; right: pointing up.
  p.drawPolygon(QPolygonF({QPointF(3, 11), QPointF(13, 11), QPointF(8, 19)}));
  p.drawLine(QPointF(3, 19), QPointF(13, 19));
  p.drawLine(QPointF(11, 18), QPointF(14, 23));
  p.drawPolygon(QPolygonF({QPointF(19, 21), QPointF(29, 21), QPointF(24, 13)}));
  p.drawLine(QPointF(19, 13), QPointF(29, 13));
  p.drawLine(QPointF(21, 14), QPointF(18, 9));
  p.restore();
}

// Seven segments a to g, as lit by a glyph.
using Segments = std::array<bool, 7>;

Segments GlyphSegments(int cell) {
  //                          a  b  c  d  e  f  g
  static const Segments kGlyphs[] = {
      {1, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 0, 0, 0, 0}, {1, 1, 0, 1, 1, 0, 1}, {1, 1, 1, 1, 0, 0, 1},
      {0, 1, 1, 0, 0, 1, 1}, {1, 0, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 1, 1}, {1, 1, 1, 0, 0, 0, 0},
      {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 0, 1, 1}, {1, 1, 1, 0, 1, 1, 1}, {0, 0, 1, 1, 1, 1, 1},
      {1, 0, 0, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 0, 1}, {1, 0, 0, 1, 1, 1, 1}, {1, 0, 0, 0, 1, 1, 1},
      {0, 0, 1, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
  };
  return cell >= 0 && cell < 20 ? kGlyphs[cell] : kGlyphs[19];
}

// One cell of the digit strip: green segments on a dark ground; cell 18 is the point.
void DrawDigitCell(QPainter& p, const QRect& r, int cell) {
  p.save();
  p.fillRect(r, QColor(16, 16, 16));
  p.translate(r.topLeft());
  p.scale(r.width() / 34.0, r.height() / 51.0);
  const QColor lit(0, 255, 0);
  const QColor dark(0, 48, 0);
  const QRectF bars[7] = {
      {8, 4, 18, 4},  {26, 8, 4, 17}, {26, 28, 4, 17},  {8, 45, 18, 4},
      {4, 28, 4, 17}, {4, 8, 4, 17},  {8, 24.5, 18, 4},
  };
  const Segments on = GlyphSegments(cell);
  for (int i = 0; i < 7; ++i) p.fillRect(bars[i], on[i] ? lit : dark);
  p.setPen(Qt::NoPen);
  p.setBrush(cell == 18 ? lit : dark);
  p.drawEllipse(QRectF(28, 44, 5, 5));
  p.restore();
}

void DrawWedge(QPainter& p, const QRect& r) {
  p.fillRect(r, QColor(200, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(160, 160, 160));
  p.drawPolygon(
      QPolygon({r.bottomLeft(), r.bottomRight(), QPoint(r.right(), r.top() + r.height() / 4)}));
}

}  // namespace

bool DrawPicture(QPainter& painter, const QRect& area, const std::string& name) {
  namespace picture = forms::picture;
  // The range diagram and the system picture are drawn with their windows' own behaviour.
  static const std::map<std::string_view, std::function<void(QPainter&, const QRect&)>> kPictures =
      {
          {picture::kThyristors, DrawThyristors},
          {picture::kWedge, DrawWedge},
          {picture::kDigit, [](QPainter& p, const QRect& r) { DrawDigitCell(p, r, 8); }},
          {picture::kScalesDiagram, [](QPainter&, const QRect&) {}},
          {picture::kOutputStage, [](QPainter&, const QRect&) {}},
      };
  // One cell of the glyph strip: "digit-strip:N".
  const std::string prefix = std::string(picture::kDigitStrip) + ":";
  if (name.rfind(prefix, 0) == 0) {
    DrawDigitCell(painter, area, std::atoi(name.c_str() + prefix.size()));
    return true;
  }
  auto it = kPictures.find(name);
  if (it == kPictures.end()) {
    qWarning("tavlor: no drawing for the picture '%s'", name.c_str());
    return false;
  }
  it->second(painter, area);
  return true;
}

QIcon IconFor(const std::string& name) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  if (!DrawPicture(painter, pixmap.rect(), name)) return {};
  return QIcon(pixmap);
}

}  // namespace qtui
