#include "qt/CaptionLayout.h"

#include <algorithm>
#include <cmath>

namespace qtui {

namespace {

// Greedy wrap at blanks; the blanks at a break are dropped, a word longer than the width
// stays whole on a line of its own.
QStringList Wrapped(const QString& paragraph, const MeasureLine& advance, double width) {
  QStringList lines;
  QString line;
  qsizetype at = 0;
  while (at < paragraph.size()) {
    qsizetype wordStart = at;
    while (wordStart < paragraph.size() && paragraph[wordStart] == u' ') ++wordStart;
    qsizetype wordEnd = wordStart;
    while (wordEnd < paragraph.size() && paragraph[wordEnd] != u' ') ++wordEnd;
    const QString withWord = line + paragraph.mid(at, wordEnd - at);
    if (!line.isEmpty() && wordEnd > wordStart && advance(withWord) > width) {
      lines << line;
      line = paragraph.mid(wordStart, wordEnd - wordStart);
    } else {
      line = withWord;
    }
    at = wordEnd;
  }
  lines << line;
  return lines;
}

}  // namespace

bool CaptionLayout::FitsAsIs() const {
  return hiddenLines == 0 &&
         std::all_of(condense.begin(), condense.end(), [](double scale) { return scale >= 1.0; });
}

CaptionLayout LayOutCaption(const QString& text, const QFontMetricsF& metrics, QSizeF box,
                            const MeasureLine& measure) {
  const MeasureLine advance =
      measure ? measure : [&metrics](const QString& line) { return metrics.horizontalAdvance(line); };
  CaptionLayout layout;
  const double lineSpacing = std::max(1.0, metrics.lineSpacing());
  // A line counts as held when its ink (ascent and descent) is inside the box.
  const int held = std::max(
      1, 1 + static_cast<int>(std::floor((box.height() - metrics.height()) / lineSpacing + 1e-6)));
  // Most captions are one paragraph: they are taken as they are.
  QStringList paragraphs{text};
  if (text.contains(u'\n') || text.contains(u'\r')) {
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    paragraphs = normalized.split(u'\n');
  }
  for (const QString& paragraph : paragraphs) {
    if (held == 1 && paragraphs.size() == 1)
      layout.lines << paragraph;
    else
      layout.lines << Wrapped(paragraph, advance, box.width());
  }
  for (QString& line : layout.lines) {
    while (line.endsWith(u' ')) line.chop(1);
    const double width = advance(line);
    layout.widths.push_back(width);
    layout.condense.push_back(width > box.width() && width > 0 ? box.width() / width : 1.0);
  }
  layout.hiddenLines = std::max(0, static_cast<int>(layout.lines.size()) - held);
  return layout;
}

}  // namespace qtui
