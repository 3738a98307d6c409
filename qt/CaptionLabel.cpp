#include "qt/CaptionLabel.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <cmath>
#include <utility>

#include "qt/AccessibleCaption.h"

namespace qtui {

namespace {

// What a glyph may reach beyond its advance (overhang, antialiasing), in pixels.
constexpr int kInkMargin = 3;
// Shapes kept a label, near a kilobyte each. A steady reading's last digit wavers among a few
// values; a noisy one's seldom come back: idle on the simulated card 8 spare 23% of the shaping,
// 32 would spare 32%.
constexpr std::size_t kRecentShapes = 8;
static_assert(kRecentShapes >= 2, "the shape used last stays while a new one is made");

Qt::Alignment Horizontal(forms::Alignment alignment) {
  if (alignment == forms::Alignment::Center) return Qt::AlignHCenter;
  return alignment == forms::Alignment::Right ? Qt::AlignRight : Qt::AlignLeft;
}

}  // namespace

CaptionLabel::CaptionLabel(forms::Label& label, QWidget* parent)
    : Mirrored(label, parent), actsOnClick_(label.ActsOnClick()) {
  InstallAccessibleCaptions();
  // A click on a label leaves the field being typed in, as a click on a button does, so that an
  // entry is taken before the label acts on it ("Add to Master"). A label that acts is reached
  // by Tab too, in the order the window's controls were made.
  setFocusPolicy(actsOnClick_ ? Qt::StrongFocus : Qt::ClickFocus);
}

void CaptionLabel::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool acts = actsOnClick_ && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
                    (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter);
  if (!acts) {
    Mirrored::keyPressEvent(event);
    return;
  }
  event->accept();
  // A key held down acts once, as a held mouse button does.
  if (!event->isAutoRepeat()) Act();
}

void CaptionLabel::focusInEvent(QFocusEvent* event) {
  Mirrored::focusInEvent(event);
  if (actsOnClick_) Repaint();
}

void CaptionLabel::focusOutEvent(QFocusEvent* event) {
  Mirrored::focusOutEvent(event);
  if (actsOnClick_) Repaint();
}

void CaptionLabel::Apply(forms::Property property) {
  using P = forms::Property;
  switch (property) {
    case P::Text:
      ShowText();
      return;
    case P::Border:
      setFrameStyle(control_.Border() ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
      BoxOrFontChanged();
      break;
    case P::Alignment:
      alignment_ = Horizontal(control_.Alignment());
      break;
    default:
      Mirrored::Apply(property);
      break;
  }
  const bool coverMayChange =
      property == P::Visible || property == P::BackColor || property == P::Transparent;
  if (sheet_ && coverMayChange) sheet_->CoverChanged();
  // The toolkit repaints a widget itself for the others, but not where a sheet paints it.
  if (sheet_ || property == P::Border || property == P::Alignment || property == P::Font) Repaint();
}

bool CaptionLabel::PaintedBySheet() const { return sheet_ && sheet_->Paints(*this); }

void CaptionLabel::Repaint(const QRect& part) {
  if (!PaintedBySheet()) {
    update(part);
    return;
  }
  // A sheet repaints the caption whole: glyphs cut by the edge of a repaint cost the raster
  // engine several times what whole ones do.
  const QRect contents = ContentsBox();
  sheet_->CellChanged(*this, contents.contains(part) ? contents : rect());
}

void CaptionLabel::changeEvent(QEvent* event) {
  Mirrored::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    BoxOrFontChanged();
  // What the toolkit changes of its own accord (the window's activation, a parent disabled).
  if (sheet_) Repaint();
}

QRect CaptionLabel::ContentsBox() const {
  if (!contentsBox_) contentsBox_ = contentsRect();
  return *contentsBox_;
}

QRectF CaptionLabel::TextBox() const {
  if (!textBox_) {
    const double pad = frameWidth() > 0 ? 1.0 : 0.0;
    textBox_ = QRectF(ContentsBox()).adjusted(pad, 0, -pad, 0);
  }
  return *textBox_;
}

void CaptionLabel::resizeEvent(QResizeEvent* event) {
  BoxOrFontChanged();
  Mirrored::resizeEvent(event);
}

const CaptionLabel::LineBox& CaptionLabel::Lines() const {
  if (!lineBox_) {
    const QFontMetricsF metrics(font());
    lineBox_ = LineBox{HeldLines(metrics, TextBox().height()), metrics.lineSpacing(),
                       ShapedLine::FaceOf(font())};
  }
  return *lineBox_;
}

CaptionLabel::ShapedCaption CaptionLabel::Shape(const QString& text) const {
  const QFont& font = this->font();
  const QSizeF box = TextBox().size();
  const LineBox& lines = Lines();
  // Most captions are one paragraph in a box of one line: only that line is measured.
  if (lines.held == 1 && IsOneParagraph(text)) {
    std::shared_ptr<const ShapedLine> shape;
    CaptionLayout layout = OneLineLayout(text, box.width(), [&](const QString& line) {
      shape = std::make_shared<const ShapedLine>(line, font, lines.face);
      return shape->Width();
    });
    return {text, font, box, std::move(layout), {std::move(shape)}, lines.lineSpacing};
  }
  std::map<QString, std::shared_ptr<const ShapedLine>> shapes;
  auto measure = [&](const QString& line) {
    std::shared_ptr<const ShapedLine>& shape = shapes[line];
    if (!shape) shape = std::make_shared<const ShapedLine>(line, font, lines.face);
    return shape->Width();
  };
  ShapedCaption shaped{text, font,
                       box,  LayOutCaption(text, QFontMetricsF(font), box, measure),
                       {},   lines.lineSpacing};
  for (const QString& line : shaped.layout.lines) shaped.lines.push_back(shapes[line]);
  return shaped;
}

const CaptionLabel::ShapedCaption* CaptionLabel::RecentShapes::Find(const QString& text) {
  if (current_ == kNone) {
    const std::size_t hash = qHash(text);
    for (std::size_t i = 0; i < hashes_.size() && current_ == kNone; ++i)
      if (hashes_[i] == hash && shapes_[i]->text == text) current_ = i;
    if (current_ == kNone) return nullptr;
  }
  return &Use(current_);
}

const CaptionLabel::ShapedCaption& CaptionLabel::RecentShapes::Keep(ShapedCaption shaped) {
  std::size_t slot = shapes_.size();
  if (slot < kRecentShapes) {
    shapes_.push_back(std::make_unique<ShapedCaption>());
    hashes_.emplace_back();
    lastUse_.emplace_back();
  } else {
    slot = static_cast<std::size_t>(std::min_element(lastUse_.begin(), lastUse_.end()) -
                                    lastUse_.begin());
  }
  hashes_[slot] = qHash(shaped.text);
  *shapes_[slot] = std::move(shaped);
  current_ = slot;
  return Use(slot);
}

const CaptionLabel::ShapedCaption& CaptionLabel::RecentShapes::Use(std::size_t slot) {
  lastUse_[slot] = ++uses_;
  return *shapes_[slot];
}

void CaptionLabel::RecentShapes::Clear() {
  hashes_.clear();
  lastUse_.clear();
  shapes_.clear();
  current_ = kNone;
}

const CaptionLabel::ShapedCaption* CaptionLabel::Kept() const { return recent_.Find(text_); }

void CaptionLabel::BoxOrFontChanged() {
  contentsBox_.reset();
  textBox_.reset();
  lineBox_.reset();
  recent_.Clear();  // shapes for another font or box
}

const CaptionLabel::ShapedCaption& CaptionLabel::Shaped() const {
  if (const ShapedCaption* kept = Kept()) return *kept;
  return recent_.Keep(Shape(text_));
}

double CaptionLabel::LineLeft(const ShapedCaption& shaped, int line) const {
  const QRectF box = TextBox();
  const double width = shaped.layout.widths[line] * shaped.layout.condense[line];
  if (alignment_ & Qt::AlignHCenter) return box.left() + (box.width() - width) / 2;
  if (alignment_ & Qt::AlignRight) return box.left() + box.width() - width;
  return box.left();
}

void CaptionLabel::ShowText() {
  const QString next = Q(control_.Text());
  if (next == text_) return;
  // A hidden label is shaped when it is painted.
  if (!isVisible()) {
    text_ = next;
    recent_.Forget();
    AnnounceText();
    return;
  }
  // Kept while the new text is shaped: it is the one used last, never the one replaced.
  const ShapedCaption* before = Kept();
  text_ = next;
  recent_.Forget();
  AnnounceText();
  const ShapedCaption& now = Shaped();
  // A caption is drawn inside the border, which a new text leaves as it stands.
  if (!before || !StandsInPlace(*before, now) || PaintedBySheet())
    Repaint(ContentsBox());  // a sheet draws a caption whole anyway
  else if (const QRect part = ChangedPart(*before, now); !part.isEmpty())
    Repaint(part);
  else
    Repaint(ContentsBox());
}

void CaptionLabel::AnnounceText() {
  // Nothing is built for a tool that does not listen: readings change on every tick.
  if (!QAccessible::isActive()) return;
  QAccessibleEvent changed(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
}

bool CaptionLabel::StandsInPlace(const ShapedCaption& before, const ShapedCaption& next) {
  // One line each, at its natural width and of the same width, so that it starts where it did
  // for every alignment.
  const CaptionLayout& was = before.layout;
  const CaptionLayout& is = next.layout;
  return was.lines.size() == 1 && is.lines.size() == 1 && !was.hiddenLines && !is.hiddenLines &&
         was.condense[0] >= 1.0 && is.condense[0] >= 1.0 &&
         std::abs(was.widths[0] - is.widths[0]) <= 0.01;
}

QRect CaptionLabel::ChangedPart(const ShapedCaption& before, const ShapedCaption& next) const {
  // Only the characters between the common start and end change.
  const CaptionLayout& was = before.layout;
  const CaptionLayout& is = next.layout;
  const QString& old = was.lines[0];
  const QString& now = is.lines[0];
  qsizetype head = 0;
  while (head < old.size() && head < now.size() && old[head] == now[head]) ++head;
  qsizetype tail = 0;
  while (tail < old.size() - head && tail < now.size() - head &&
         old[old.size() - 1 - tail] == now[now.size() - 1 - tail])
    ++tail;
  // The characters kept stand where they stood, but for the kerning next to the change, which
  // the ink margin covers.
  const ShapedLine& line = *next.lines[0];
  const double left = LineLeft(next, 0);
  const double from = line.CursorX(static_cast<int>(head));
  const double to = line.CursorX(static_cast<int>(now.size() - tail));
  const QRect box = ContentsBox();
  const int x0 = static_cast<int>(std::floor(left + from)) - kInkMargin;
  const int x1 = static_cast<int>(std::ceil(left + to)) + kInkMargin;
  return QRect(QPoint(x0, box.top()), QPoint(x1, box.bottom())) & box;
}

void CaptionLabel::DrawBorder(QPainter& painter) {
  if (frameShape() != QFrame::Box || frameShadow() != QFrame::Plain) {
    drawFrame(&painter);
    return;
  }
  // The box as the style draws it, in the colour group a style option takes from the widget, but
  // as four filled strips: a pen's outline costs the raster engine twenty times as much.
  const QPalette::ColorGroup group = !isEnabled()        ? QPalette::Disabled
                                     : !isActiveWindow() ? QPalette::Inactive
                                                         : QPalette::Active;
  const QColor color = palette().color(group, QPalette::WindowText);
  const QRect box = rect();
  const int line = lineWidth();
  painter.fillRect(QRect(box.left(), box.top(), box.width(), line), color);
  painter.fillRect(QRect(box.left(), box.bottom() - line + 1, box.width(), line), color);
  painter.fillRect(QRect(box.left(), box.top() + line, line, box.height() - 2 * line), color);
  painter.fillRect(QRect(box.right() - line + 1, box.top() + line, line, box.height() - 2 * line),
                   color);
}

void CaptionLabel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  Paint(painter, event->rect(), Ground::Filled);
}

void CaptionLabel::Paint(QPainter& painter, const QRect& exposed, Ground ground,
                         PainterHolds* holds) {
  if (ground == Ground::ToFill && autoFillBackground())
    painter.fillRect(exposed, palette().brush(QPalette::Window));
  // A repaint of changed characters lies inside the border, which then needs no drawing, and
  // the region repainted keeps the caption inside it.
  if (!ContentsBox().contains(exposed)) {
    DrawBorder(painter);
    painter.setClipRect(ContentsBox(), Qt::IntersectClip);
  }
  // A sheet's painter often has them already, from the cell before; fonts of one face are equal.
  const ShapedLine::Face* face = Lines().face;
  if (!holds || !face || holds->fontFace != face) {
    if (painter.font() != font()) painter.setFont(font());
    if (holds) holds->fontFace = face;
  }
  const QColor& ink =
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
  if (painter.pen().color() != ink || painter.pen().style() != Qt::SolidLine) painter.setPen(ink);
  const ShapedCaption& shaped = Shaped();
  const CaptionLayout& layout = shaped.layout;
  const QRectF box = TextBox();
  for (int i = 0; i < layout.lines.size(); ++i) {
    const QPointF lineTop(LineLeft(shaped, i), box.top() + i * shaped.lineSpacing);
    if (layout.condense[i] >= 1.0) {
      shaped.lines[i]->Draw(painter, lineTop);
      continue;
    }
    painter.save();
    painter.translate(lineTop);
    painter.scale(layout.condense[i], 1.0);
    shaped.lines[i]->Draw(painter, QPointF(0, 0));
    painter.restore();
  }
  if (actsOnClick_ && hasFocus()) DrawFocus(painter);
}

void CaptionLabel::DrawFocus(QPainter& painter) {
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.rect = ContentsBox();
  option.backgroundColor = palette().color(QPalette::Window);
  painter.save();
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  painter.restore();
}

}  // namespace qtui
