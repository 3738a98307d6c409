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

// A line at its natural width, condensed to the box's width when wider.
void AddLine(CaptionLayout& layout, QString line, double width, double boxWidth) {
  layout.lines << std::move(line);
  layout.widths.push_back(width);
  layout.condense.push_back(width > boxWidth && width > 0 ? boxWidth / width : 1.0);
}

QString WithoutTrailingBlanks(QString line) {
  while (line.endsWith(u' ')) line.chop(1);
  return line;
}

}  // namespace

int HeldLines(const QFontMetricsF& metrics, double height) {
  const double lineSpacing = std::max(1.0, metrics.lineSpacing());
  // A line counts as held when its ink (ascent and descent) is inside the box.
  return std::max(
      1, 1 + static_cast<int>(std::floor((height - metrics.height()) / lineSpacing + 1e-6)));
}

bool IsOneParagraph(const QString& text) { return !text.contains(u'\n') && !text.contains(u'\r'); }

CaptionLayout OneLineLayout(const QString& text, double boxWidth, const MeasureLine& measure) {
  CaptionLayout layout;
  QString line = WithoutTrailingBlanks(text);
  const double width = measure(line);
  AddLine(layout, std::move(line), width, boxWidth);
  return layout;
}

bool CaptionLayout::FitsAsIs() const {
  return hiddenLines == 0 &&
         std::all_of(condense.begin(), condense.end(), [](double scale) { return scale >= 1.0; });
}

CaptionLayout LayOutCaption(const QString& text, const QFontMetricsF& metrics, QSizeF box,
                            const MeasureLine& measure) {
  const MeasureLine advance = measure ? measure : [&metrics](const QString& line) {
    return metrics.horizontalAdvance(line);
  };
  CaptionLayout layout;
  const int held = HeldLines(metrics, box.height());
  // Most captions are one paragraph: they are taken as they are.
  QStringList paragraphs{text};
  if (!IsOneParagraph(text)) {
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    paragraphs = normalized.split(u'\n');
  }
  if (held == 1 && paragraphs.size() == 1) return OneLineLayout(text, box.width(), advance);
  QStringList lines;
  for (const QString& paragraph : paragraphs) lines << Wrapped(paragraph, advance, box.width());
  for (const QString& line : lines) {
    QString shown = WithoutTrailingBlanks(line);
    const double width = advance(shown);
    AddLine(layout, std::move(shown), width, box.width());
  }
  layout.hiddenLines = std::max(0, static_cast<int>(layout.lines.size()) - held);
  return layout;
}

}  // namespace qtui
