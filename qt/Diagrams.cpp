/*
 * Paints two line drawings from fixed design coordinates, each stretched to its area separately
 * across and down over a white ground. DrawScalesDiagram converts every point itself, so pen
 * widths, arrowheads and text keep their size, while DrawOutputStage scales the painter, so these
 * stretch with the picture. Both save the painter's state first and restore it last. In between,
 * each stroke uses the pen set most recently and lies over what was drawn before it.
 */
#include "qt/Diagrams.h"

#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <initializer_list>
#include <string>

#include "forms/PictureNames.h"
#include "qt/ClassicLook.h"
#include "qt/Pictures.h"

namespace qtui {

namespace {

// A line with an open arrowhead at its end.
void Arrow(QPainter& painter, QPointF from, QPointF to) {
  painter.drawLine(from, to);
  // The direction of the line, in any quadrant and for vertical lines too. Each barb runs back 7
  // units from the tip, turned 0.45 radians (about 26 degrees) to one side: for a line pointing
  // right, the barbs end about 6.3 units left of the tip and 3 above and below it. Their size
  // doesn't depend on the line's length.
  const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
  for (double side : {-0.45, 0.45})
    painter.drawLine(to, to - QPointF(std::cos(angle + side), std::sin(angle + side)) * 7);
}

void DoubleArrow(QPainter& painter, QPointF from, QPointF to) {
  Arrow(painter, from, to);
  Arrow(painter, to, from);
}

QFont TextFont(double points, bool bold = false, bool underline = false) {
  QFont font = ControlFont(forms::Font{points, bold});
  font.setUnderline(underline);
  return font;
}

}  // namespace

void DrawScalesDiagram(QPainter& painter, const QRect& area) {
  // Places in twips of the picture, at the fields: Text1 and Text2 sit on their voltage levels
  // at the left, Text4 and Text3 under their unit values at the foot, "0 / 0" at the origin.
  constexpr double kAxisX = 1440, kAxisY = 3420;
  constexpr double kTopLevel = 660, kLowLevel = 2700;  // 10 V and the AD offset
  constexpr double kUnitLow = 2826, kUnitHigh = 5586;  // the unit offset and the range's top
  // Pixels per twip. An area of 417 x 273 pixels makes both 1/15, so the origin at 1440, 3420
  // lands 96 pixels from the left and 228 from the top. y grows downwards: a higher voltage has a
  // smaller y.
  const double sx = area.width() / 6255.0, sy = area.height() / 4095.0;
  auto at = [&](double x, double y) { return QPointF(area.left() + x * sx, area.top() + y * sy); };

  painter.save();
  painter.fillRect(area, Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen guide(QColor(0x80, 0x80, 0x80), 1, Qt::DashLine);
  painter.setPen(guide);
  // Each end of the transfer line gets two guides, one across to the voltage axis and one down to
  // the unit axis.
  painter.drawLine(at(kAxisX, kTopLevel), at(kUnitHigh, kTopLevel));
  painter.drawLine(at(kAxisX, kLowLevel), at(kUnitLow, kLowLevel));
  painter.drawLine(at(kUnitLow, kLowLevel), at(kUnitLow, kAxisY));
  painter.drawLine(at(kUnitHigh, kTopLevel), at(kUnitHigh, kAxisY));

  // The hysteresis band along the transfer line.
  constexpr double kBand = 150;
  painter.setPen(QPen(QColor(0x00, 0x00, 0xA0), 1, Qt::DotLine));
  // The band is offset vertically only, so both edges run parallel to the transfer line, 150 twips
  // above and below it at every x.
  painter.drawLine(at(kUnitLow, kLowLevel - kBand), at(kUnitHigh, kTopLevel - kBand));
  painter.drawLine(at(kUnitLow, kLowLevel + kBand), at(kUnitHigh, kTopLevel + kBand));

  painter.setPen(QPen(Qt::black, 1));
  Arrow(painter, at(kAxisX, kAxisY), at(kAxisX, 150));
  Arrow(painter, at(kAxisX, kAxisY), at(6150, kAxisY));
  DoubleArrow(painter, at(1700, kTopLevel), at(1700, kLowLevel));
  DoubleArrow(painter, at(kAxisX, 3300), at(kUnitLow, 3300));
  DoubleArrow(painter, at(kUnitLow, 3300), at(kUnitHigh, 3300));
  const double bandX = 4900;
  // The transfer line's height at bandX, by linear interpolation: (4900 - 2826) / 2760 is about
  // 0.75 of the way, which is 1533 of the 2040 twips between the levels, so lineY is about 1167.
  // The arrow below passes each band edge by 250, from about 767 to 1567.
  const double lineY =
      kLowLevel - (bandX - kUnitLow) / (kUnitHigh - kUnitLow) * (kLowLevel - kTopLevel);
  DoubleArrow(painter, at(bandX, lineY - kBand - 250), at(bandX, lineY + kBand + 250));

  // Drawn after guides, band and arrows, so that the thick line lies on top where they cross.
  painter.setPen(QPen(Qt::red, 2));
  painter.drawLine(at(kUnitLow, kLowLevel), at(kUnitHigh, kTopLevel));

  painter.setPen(Qt::black);
  painter.setFont(TextFont(8.25));
  painter.drawText(at(1800, 1750), QStringLiteral("Dynamic Range"));
  painter.drawText(at(bandX + 100, lineY + kBand + 250), QStringLiteral("Hysteresis"));
  painter.restore();
}

void DrawOutputStage(QPainter& painter, const QRect& area) {
  painter.save();
  painter.fillRect(area, Qt::white);
  // The fill above needs the caller's coordinates, so it comes before this; from here on, points
  // are design pixels counted from the area's corner.
  painter.translate(area.topLeft());
  painter.scale(area.width() / 576.0, area.height() / 377.0);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  auto text = [&](double x, double y, const QString& words, const QFont& font) {
    painter.setFont(font);
    painter.drawText(QPointF(x, y), words);
  };
  auto boxed = [&](const QRectF& box, const QString& words, const QFont& font) {
    painter.drawRect(box);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, words);
  };
  const QFont plain = TextFont(8.25), small = TextFont(6.75);

  // What the program is.
  text(12, 20, QStringLiteral("Masterfile_controlled AD/DA Conversion."),
       TextFont(8.25, true, true));
  text(12, 40, QStringLiteral("Controls anything that can be mesured by a probe."), plain);
  text(12, 54, QStringLiteral("16 ch AD logger. Writes to file."), plain);
  text(12, 68, QStringLiteral("Standard configured hardware."), plain);

  // The PC: a monitor with a rising curve over its axes, on the box.
  painter.drawRoundedRect(QRectF(330, 6, 112, 80), 4, 4);
  painter.drawRect(QRectF(338, 12, 96, 66));
  painter.drawLine(QPointF(358, 18), QPointF(358, 62));
  painter.drawLine(QPointF(358, 62), QPointF(428, 62));
  painter.drawPolyline(
      QPolygonF({{358, 58}, {374, 55}, {388, 44}, {402, 32}, {416, 26}, {428, 25}}));
  text(341, 26, QString::fromUtf8("C°"), small);
  text(400, 74, QStringLiteral("Time"), small);
  // The stand joins its neighbours by coordinates alone: its top at 86 is the monitor's lower
  // edge, its foot at 94 the top of the PC's box.
  painter.drawPolygon(QPolygonF({{372, 86}, {400, 86}, {408, 94}, {364, 94}}));
  boxed(QRectF(318, 94, 136, 34), QStringLiteral("486 or better. PC"), plain);

  // The card in the PC, and its cable to the terminal card.
  boxed(QRectF(466, 40, 104, 88), QStringLiteral("Most Factories\nindustrial AD/DA\nCard w/ S&H"),
        small);
  // Eight contacts 11 apart, from x 476 to 559, hang from the card's lower edge at 128; the cable
  // starts at 132, where they end.
  for (int pin = 0; pin < 8; ++pin) painter.drawRect(QRectF(476 + pin * 11, 128, 6, 4));
  painter.drawLine(QPointF(454, 111), QPointF(466, 111));
  painter.setPen(QPen(Qt::black, 3));
  painter.drawLine(QPointF(520, 132), QPointF(520, 170));
  painter.setPen(QPen(Qt::black, 1));
  text(462, 154, QStringLiteral("25 lead cable"), small);
  boxed(QRectF(440, 170, 128, 44), QStringLiteral("AD/DA Terminal card"), plain);

  // The vessel with its probe and heating elements.
  painter.drawPolyline(QPolygonF({{30, 140}, {30, 262}, {150, 262}, {150, 140}}));
  painter.setPen(QPen(QColor(0x00, 0x60, 0xC0), 1, Qt::DashLine));
  painter.drawLine(QPointF(32, 160), QPointF(148, 160));
  painter.setPen(QPen(Qt::black, 1));
  // The same three x values recur in the two loops further down; they have to agree, or leads and
  // trigger lines miss the thyristors.
  for (double x : {55.0, 90.0, 125.0}) {
    QPolygonF zigzag;
    zigzag << QPointF(x, 262) << QPointF(x, 250);
    // Swings 5 left and right by turns while climbing 5 a turn: for x 55 it goes (50, 245), (60,
    // 240) and on to (60, 220), before the last point returns to the middle.
    for (int turn = 0; turn < 6; ++turn) zigzag << QPointF(x + (turn % 2 ? 5 : -5), 245 - turn * 5);
    zigzag << QPointF(x, 212);
    painter.drawPolyline(zigzag);
    painter.drawLine(QPointF(x, 262), QPointF(x, 280));  // to its thyristor pair
  }
  // Rod and bulb are both centred on x 109, where the amplifier's wire starts; the bulb's top at
  // 194 overlaps the rod's end at 196.
  painter.drawRect(QRectF(106, 112, 6, 84));
  painter.drawEllipse(QRectF(104, 194, 10, 10));
  text(30, 104, QStringLiteral("Temperature probe"), plain);
  text(118, 190, QString::fromUtf8("C°"), plain);

  // The amplifier between the probe and the terminal card's AD input.
  painter.drawLine(QPointF(109, 112), QPointF(109, 108));
  painter.drawLine(QPointF(109, 108), QPointF(200, 108));
  painter.drawPolygon(QPolygonF({{200, 94}, {200, 122}, {228, 108}}));
  // Ends on the terminal card's left edge, x 440, at height 184; the output leaves the same edge
  // at 204, both within the card's 170 to 214.
  painter.drawPolyline(QPolygonF({{228, 108}, {290, 108}, {290, 184}, {440, 184}}));

  // The terminal card's DA output drives the controller, which fires the thyristor pairs.
  painter.drawPolyline(QPolygonF({{440, 204}, {360, 204}, {360, 236}}));
  boxed(QRectF(300, 236, 124, 44), QStringLiteral("Controller / Trigger"), plain);
  text(302, 294, QStringLiteral("18VAC / 24VDC, 0.5A"), small);
  painter.drawLine(QPointF(424, 258), QPointF(470, 258));
  text(474, 262, QStringLiteral("Mains"), plain);
  painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
  // Each line ends halfway down the right edge of a thyristor picture drawn below: for x 55 that
  // picture covers 41 to 69 across and 280 to 312 down, so the end is (69, 296).
  for (double x : {55.0, 90.0, 125.0}) painter.drawLine(QPointF(300, 270), QPointF(x + 14, 296));
  painter.setPen(QPen(Qt::black, 1));
  for (double x : {55.0, 90.0, 125.0}) {
    // Each column is a chain in which every part starts where the last one ends: picture from 280
    // to 312, lead to 318, fuse to 334, lead to 348, then a circle of radius 3 around 351. Moving
    // one part means moving those after it.
    DrawPicture(painter, QRect(int(x) - 14, 280, 28, 32), std::string(forms::picture::kThyristors));
    painter.drawLine(QPointF(x, 312), QPointF(x, 318));
    painter.drawRect(QRectF(x - 3, 318, 6, 16));  // the fuse
    painter.drawLine(QPointF(x, 334), QPointF(x, 348));
    painter.drawEllipse(QPointF(x, 351), 3, 3);  // a phase of the mains
  }
  text(150, 330, QStringLiteral("Fuses: 3x 25A"), plain);
  text(74, 370, QStringLiteral("Mains"), plain);
  painter.restore();
}

}  // namespace qtui
