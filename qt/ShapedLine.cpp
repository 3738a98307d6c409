#include "qt/ShapedLine.h"

#include <QHash>
#include <QSet>
#include <QTextLine>
#include <optional>
#include <utility>

namespace qtui {

namespace {

// The characters a reading is written with, the clock's "AM" and "PM" among them; others go
// through shaping.
constexpr char16_t kPlainCharacters[] = u"0123456789.,-+:/ AMP";

std::unique_ptr<QTextLayout> LayOutLine(const QString& line, const QFont& font) {
  auto shape = std::make_unique<QTextLayout>(line, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  shape->setTextOption(option);
  shape->setCacheEnabled(true);  // kept shaped for drawing
  shape->beginLayout();
  shape->createLine();
  shape->endLayout();
  return shape;
}

// One glyph per character, as shaping places it: moved by the kerning of the pair it ends.
struct Glyph {
  quint32 index = 0;
  double advance = 0;
  double kerned = 0;
};

// What a font's plain characters look like alone, and which neighbours change that.
class PlainGlyphs {
 public:
  explicit PlainGlyphs(const QFont& font) {
    for (const char16_t* c = kPlainCharacters; *c; ++c) Measure(*c, font);
    for (auto first = glyphs_.cbegin(); first != glyphs_.cend(); ++first)
      for (auto second = glyphs_.cbegin(); second != glyphs_.cend(); ++second)
        MeasurePair(first.key(), second.key(), font);
  }

  // Glyphs and places for the whole line, or nothing when shaping may differ.
  std::optional<std::vector<Glyph>> Compose(const QString& line) const {
    std::vector<Glyph> glyphs;
    glyphs.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
      const auto found = glyphs_.constFind(line[i].unicode());
      if (found == glyphs_.cend()) return std::nullopt;
      Glyph glyph = *found;
      if (i > 0) {
        const quint32 pair = Pair(line[i - 1].unicode(), line[i].unicode());
        if (joined_.contains(pair)) return std::nullopt;
        glyph.kerned = kerning_.value(pair, 0.0);
      }
      glyphs.push_back(glyph);
    }
    return glyphs;
  }
  const QRawFont& RawFont() const { return rawFont_; }
  double Baseline() const { return baseline_; }
  bool Usable() const { return !glyphs_.isEmpty(); }

 private:
  static quint32 Pair(char16_t a, char16_t b) { return quint32(a) << 16 | b; }

  void Measure(char16_t c, const QFont& font) {
    const std::unique_ptr<QTextLayout> alone = LayOutLine(QString(QChar(c)), font);
    const QList<QGlyphRun> runs = alone->glyphRuns();
    if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1) return;
    if (glyphs_.isEmpty()) {
      rawFont_ = runs[0].rawFont();
      baseline_ = runs[0].positions()[0].y();
    } else if (runs[0].rawFont() != rawFont_ || runs[0].positions()[0].y() != baseline_) {
      return;  // another font fills in for this character
    }
    glyphs_.insert(c, {runs[0].glyphIndexes()[0], alone->lineAt(0).horizontalAdvance()});
  }

  // A pair shaped as its glyphs alone, the second moved by the kerning between them (which the
  // line's width shows as well); any other pair joins its characters.
  void MeasurePair(char16_t a, char16_t b, const QFont& font) {
    const std::unique_ptr<QTextLayout> pair = LayOutLine(QString(QChar(a)) + QChar(b), font);
    const QList<QGlyphRun> runs = pair->glyphRuns();
    const Glyph first = glyphs_[a];
    const Glyph second = glyphs_[b];
    const bool alone = runs.size() == 1 &&
                       runs[0].glyphIndexes() == QList<quint32>{first.index, second.index} &&
                       runs[0].positions()[0].x() == 0;
    const double kerned = alone ? runs[0].positions()[1].x() - first.advance : 0;
    if (!alone || pair->lineAt(0).horizontalAdvance() != first.advance + kerned + second.advance) {
      joined_.insert(Pair(a, b));
    } else if (kerned != 0) {
      kerning_.insert(Pair(a, b), kerned);
    }
  }

  QHash<char16_t, Glyph> glyphs_;
  QSet<quint32> joined_;
  QHash<quint32, double> kerning_;
  QRawFont rawFont_;
  double baseline_ = 0;
};

// Checked once per font: the labels share a handful, found by comparing (a font's key is dear).
const PlainGlyphs& PlainGlyphsOf(const QFont& font) {
  // Never destroyed: its raw fonts would outlive the application's font engines at exit.
  static auto& fonts = *new std::vector<std::pair<QFont, std::unique_ptr<const PlainGlyphs>>>;
  for (const auto& [known, glyphs] : fonts)
    if (known == font) return *glyphs;
  fonts.emplace_back(font, std::make_unique<const PlainGlyphs>(font));
  return *fonts.back().second;
}

}  // namespace

ShapedLine::ShapedLine(const QString& line, const QFont& font) {
  // Decorations are drawn where the text layout draws them.
  const bool decorated = font.underline() || font.strikeOut() || font.overline();
  const PlainGlyphs* plainGlyphs = decorated ? nullptr : &PlainGlyphsOf(font);
  const std::optional<std::vector<Glyph>> composed =
      plainGlyphs && plainGlyphs->Usable() ? plainGlyphs->Compose(line) : std::nullopt;
  if (!composed) {
    layout_ = LayOutLine(line, font);
    width_ = layout_->lineAt(0).horizontalAdvance();
    return;
  }
  QList<quint32> indexes;
  QList<QPointF> places;
  indexes.reserve(line.size());
  places.reserve(line.size());
  starts_.reserve(line.size());
  for (const Glyph& glyph : *composed) {
    width_ += glyph.kerned;
    starts_.push_back(width_);
    indexes.push_back(glyph.index);
    places.push_back(QPointF(width_, plainGlyphs->Baseline()));
    width_ += glyph.advance;
  }
  glyphs_.setRawFont(plainGlyphs->RawFont());
  glyphs_.setGlyphIndexes(indexes);
  glyphs_.setPositions(places);
}

double ShapedLine::CursorX(int index) const {
  if (layout_) return layout_->lineAt(0).cursorToX(index);
  return index < static_cast<int>(starts_.size()) ? starts_[index] : width_;
}

void ShapedLine::Draw(QPainter& painter, QPointF top) const {
  if (layout_)
    layout_->draw(&painter, top);
  else if (!starts_.empty())
    painter.drawGlyphRun(top, glyphs_);
}

}  // namespace qtui
