#pragma once
// How a label lays out its caption in its box: the lines it shows and how far each one is
// condensed. Plain text throughout: "&" and "_" are characters like any other.

#include <QFontMetricsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qtui {

struct CaptionLayout {
  QStringList lines;
  // Per line, the horizontal scale (at most 1) that makes it fit the box's width.
  std::vector<double> condense;
  // Per line, its natural width.
  std::vector<double> widths;
  // Lines past the box's height: drawn as far as they show, cut off at the bottom edge.
  int hiddenLines = 0;

  // True when every character shows at its natural width.
  bool FitsAsIs() const;
};

// Explicit line breaks always break. A box of one line holds the whole caption on that line;
// a taller box wraps at blanks. A word is never broken, so a number is never split across
// lines; a line wider than the box is condensed instead of cut.
// `measure` gives a line's natural width, the metrics' horizontal advance when empty (a label
// measures with the text it shapes once for drawing).
using MeasureLine = std::function<double(const QString&)>;
CaptionLayout LayOutCaption(const QString& text, const QFontMetricsF& metrics, QSizeF box,
                            const MeasureLine& measure = {});

// How many lines of the font a box of `height` holds, at least one.
int HeldLines(const QFontMetricsF& metrics, double height);
// Whether a caption is one paragraph, which a box of one line holds on that line.
bool IsOneParagraph(const QString& text);
// The caption's one line, without its trailing blanks, as LayOutCaption lays out a paragraph in
// a box of one line; the line's natural width is `measure`'s for that line.
CaptionLayout OneLineLayout(const QString& text, double boxWidth, const MeasureLine& measure);

}  // namespace qtui
