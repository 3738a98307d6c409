#include "qt/Pictures.h"

#include <QPainterPath>
#include <QPixmap>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "forms/PictureNames.h"
#include "qt/Diagrams.h"

namespace qtui {

namespace {

// Draws in a 32 x 32 grid scaled to the rectangle, with crisp edges as an icon has them.
class IconGrid {
 public:
  IconGrid(QPainter& painter, const QRect& area) : painter_(painter) {
    painter_.save();
    painter_.translate(area.topLeft());
    painter_.scale(area.width() / 32.0, area.height() / 32.0);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(Qt::NoPen);
  }
  ~IconGrid() { painter_.restore(); }
  IconGrid(const IconGrid&) = delete;
  IconGrid& operator=(const IconGrid&) = delete;

  void Fill(int x, int y, int width, int height, const QColor& color) {
    painter_.fillRect(QRect(x, y, width, height), color);
  }
  void Polygon(const QPolygon& points, const QColor& color) {
    painter_.setBrush(color);
    painter_.drawPolygon(points);
  }

 private:
  QPainter& painter_;
};

// Two thyristors in anti-parallel, in black: the left one conducts downwards, the right one
// upwards, each with its gate leaving its cathode.
void DrawThyristors(QPainter& painter, const QRect& area) {
  IconGrid grid(painter, area);
  const QColor ink(Qt::black);
  grid.Fill(15, 0, 2, 6, ink);   // upper lead
  grid.Fill(15, 26, 2, 6, ink);  // lower lead
  grid.Fill(8, 5, 16, 2, ink);   // upper rail
  grid.Fill(8, 25, 16, 2, ink);  // lower rail
  grid.Fill(8, 5, 2, 22, ink);   // left branch
  grid.Fill(22, 5, 2, 22, ink);  // right branch
  grid.Polygon(QPolygon({{3, 11}, {15, 11}, {9, 18}}), ink);
  grid.Fill(3, 18, 13, 2, ink);  // left cathode bar
  grid.Polygon(QPolygon({{17, 21}, {29, 21}, {23, 14}}), ink);
  grid.Fill(17, 12, 13, 2, ink);  // right cathode bar
  // Gates: short diagonals from the cathodes outwards.
  for (int step = 0; step < 4; ++step) {
    grid.Fill(6 - step, 20 + step, 2, 1, ink);
    grid.Fill(25 + step, 11 - step, 2, 1, ink);
  }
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
  return cell >= 0 && cell < forms::picture::kDigitStripCells ? kGlyphs[cell] : kGlyphs[19];
}

// The seven segments (a to g) and the point of a digit in a 34 x 51 cell: bevelled bars.
QPolygonF SegmentShape(int segment) {
  auto across = [](double left, double right, double y) {
    return QPolygonF({{left, y},
                      {left + 2.5, y - 2.5},
                      {right - 2.5, y - 2.5},
                      {right, y},
                      {right - 2.5, y + 2.5},
                      {left + 2.5, y + 2.5}});
  };
  auto down = [](double x, double top, double bottom) {
    return QPolygonF({{x, top},
                      {x + 2.5, top + 2.5},
                      {x + 2.5, bottom - 2.5},
                      {x, bottom},
                      {x - 2.5, bottom - 2.5},
                      {x - 2.5, top + 2.5}});
  };
  switch (segment) {
    case 0:
      return across(8, 26, 6);
    case 1:
      return down(27, 7, 25);
    case 2:
      return down(27, 26, 44);
    case 3:
      return across(8, 26, 45);
    case 4:
      return down(7, 26, 44);
    case 5:
      return down(7, 7, 25);
    default:
      return across(8, 26, 25.5);
  }
}

void DrawSegments(QPainter& painter, const QRect& area, int cell, const QColor& lit,
                  const std::optional<QColor>& unlit) {
  painter.save();
  painter.translate(area.topLeft());
  painter.scale(area.width() / 34.0, area.height() / 51.0);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const Segments on = GlyphSegments(cell);
  for (int segment = 0; segment < 7; ++segment) {
    if (!on[segment] && !unlit) continue;
    painter.setBrush(on[segment] ? lit : *unlit);
    painter.drawPolygon(SegmentShape(segment));
  }
  if (cell == 18 || unlit) {
    painter.setBrush(cell == 18 ? lit : *unlit);
    painter.drawEllipse(QRectF(29, 43, 4.5, 4.5));
  }
  painter.restore();
}

// One cell of the glyph strip: bright green segments, the dark ones faintly visible.
void DrawDigitCell(QPainter& painter, const QRect& area, int cell) {
  painter.fillRect(area, QColor(16, 16, 16));
  DrawSegments(painter, area, cell, QColor(0, 255, 0), QColor(0, 48, 0));
}

// The digit window's icon: one green digit, nothing behind it.
void DrawDigitIcon(QPainter& painter, const QRect& area) {
  DrawSegments(painter, area.adjusted(area.width() / 6, 0, -area.width() / 6, 0), 8,
               QColor(0, 200, 0), std::nullopt);
}

// A grey wedge rising across a red ground.
void DrawWedge(QPainter& painter, const QRect& area) {
  IconGrid grid(painter, area);
  grid.Fill(0, 0, 32, 32, QColor(0xC0, 0, 0));
  grid.Polygon(QPolygon({{1, 31}, {31, 31}, {31, 6}}), QColor(0xA0, 0xA0, 0xA0));
  grid.Polygon(QPolygon({{1, 31}, {31, 6}, {31, 8}, {4, 31}}), QColor(0xE0, 0xE0, 0xE0));
}

}  // namespace

bool DrawPicture(QPainter& painter, const QRect& area, const std::string& name) {
  namespace picture = forms::picture;
  static const std::map<std::string_view, std::function<void(QPainter&, const QRect&)>> kPictures =
      {
          {picture::kThyristors, DrawThyristors},   {picture::kWedge, DrawWedge},
          {picture::kDigit, DrawDigitIcon},         {picture::kScalesDiagram, DrawScalesDiagram},
          {picture::kOutputStage, DrawOutputStage},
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
