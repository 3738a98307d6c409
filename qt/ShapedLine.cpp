#include "qt/ShapedLine.h"

#include <QTextLine>
#include <array>
#include <cstdint>
#include <iterator>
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

constexpr int kPlainCount = static_cast<int>(std::size(kPlainCharacters)) - 1;

}  // namespace

// What a font's plain characters look like alone, and which neighbours change that: in tables
// indexed by the character, since a tick composes some hundred of them.
class ShapedLine::Face {
 public:
  explicit Face(const QFont& font) {
    slotOf_.fill(-1);
    for (const char16_t* c = kPlainCharacters; *c; ++c) Measure(*c, font);
    for (int first = 0; first < count_; ++first)
      for (int second = 0; second < count_; ++second) MeasurePair(first, second, font);
  }

  // Glyphs and places for the whole line, or nothing when shaping may differ.
  std::optional<std::vector<Glyph>> Compose(const QString& line) const {
    std::vector<Glyph> glyphs;
    glyphs.reserve(line.size());
    int before = -1;
    for (const QChar character : line) {
      const int slot = SlotOf(character.unicode());
      if (slot < 0) return std::nullopt;
      Glyph glyph = glyphs_[slot];
      if (before >= 0) {
        const Pair& pair = pairs_[before * kPlainCount + slot];
        if (pair.joined) return std::nullopt;
        glyph.kerned = pair.kerned;
      }
      glyphs.push_back(glyph);
      before = slot;
    }
    return glyphs;
  }
  const QRawFont& RawFont() const { return rawFont_; }
  double Baseline() const { return baseline_; }
  bool Usable() const { return count_ > 0; }

 private:
  struct Pair {
    double kerned = 0;
    bool joined = false;
  };

  int SlotOf(char16_t c) const { return c < slotOf_.size() ? slotOf_[c] : -1; }

  void Measure(char16_t c, const QFont& font) {
    const std::unique_ptr<QTextLayout> alone = LayOutLine(QString(QChar(c)), font);
    const QList<QGlyphRun> runs = alone->glyphRuns();
    if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1) return;
    if (count_ == 0) {
      rawFont_ = runs[0].rawFont();
      baseline_ = runs[0].positions()[0].y();
    } else if (runs[0].rawFont() != rawFont_ || runs[0].positions()[0].y() != baseline_) {
      return;  // another font fills in for this character
    }
    characters_[count_] = c;
    glyphs_[count_] = {runs[0].glyphIndexes()[0], alone->lineAt(0).horizontalAdvance()};
    slotOf_[c] = static_cast<std::int8_t>(count_++);
  }

  // A pair shaped as its glyphs alone, the second moved by the kerning between them (which the
  // line's width shows as well); any other pair joins its characters.
  void MeasurePair(int a, int b, const QFont& font) {
    const std::unique_ptr<QTextLayout> pair =
        LayOutLine(QString(QChar(characters_[a])) + QChar(characters_[b]), font);
    const QList<QGlyphRun> runs = pair->glyphRuns();
    const Glyph first = glyphs_[a];
    const Glyph second = glyphs_[b];
    const bool alone = runs.size() == 1 &&
                       runs[0].glyphIndexes() == QList<quint32>{first.index, second.index} &&
                       runs[0].positions()[0].x() == 0;
    const double kerned = alone ? runs[0].positions()[1].x() - first.advance : 0;
    Pair& entry = pairs_[a * kPlainCount + b];
    if (!alone || pair->lineAt(0).horizontalAdvance() != first.advance + kerned + second.advance)
      entry.joined = true;
    else
      entry.kerned = kerned;
  }

  std::array<std::int8_t, 128> slotOf_{};  // the plain characters are ASCII
  std::array<char16_t, kPlainCount> characters_{};
  std::array<Glyph, kPlainCount> glyphs_{};
  std::array<Pair, kPlainCount * kPlainCount> pairs_{};
  int count_ = 0;
  QRawFont rawFont_;
  double baseline_ = 0;
};

const ShapedLine::Face* ShapedLine::FaceOf(const QFont& font) {
  // Decorations are drawn where the text layout draws them.
  if (font.underline() || font.strikeOut() || font.overline()) return nullptr;
  // Never destroyed: its raw fonts would outlive the application's font engines at exit.
  static auto& faces = *new std::vector<std::pair<QFont, std::unique_ptr<const Face>>>;
  for (const auto& [known, face] : faces)
    if (known == font) return face.get();
  faces.emplace_back(font, std::make_unique<const Face>(font));
  return faces.back().second.get();
}

ShapedLine::ShapedLine(const QString& line, const QFont& font)
    : ShapedLine(line, font, FaceOf(font)) {}

ShapedLine::ShapedLine(const QString& line, const QFont& font, const Face* face) {
  const std::optional<std::vector<Glyph>> composed =
      face && face->Usable() ? face->Compose(line) : std::nullopt;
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
    places.push_back(QPointF(width_, face->Baseline()));
    width_ += glyph.advance;
  }
  glyphs_.setRawFont(face->RawFont());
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
