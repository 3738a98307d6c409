#pragma once
// A label's mirror: it lays out and paints its caption itself, as plain text from the top of its
// box (CaptionLayout). Without a colour of its own it shows the classic face; only a
// transparent one shows what lies behind it. Each caption is shaped once per text, font and
// box; a new text of the same width repaints only the characters that changed. A label that
// acts on a click takes the focus on Tab as well, shows it, and acts on Space or Enter.

#include <QFrame>
#include <QPointer>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "forms/Controls.h"
#include "qt/CaptionLayout.h"
#include "qt/LabelSheet.h"
#include "qt/MirroredWidgets.h"
#include "qt/ShapedLine.h"

namespace qtui {

class CaptionLabel : public Mirrored<QFrame> {
 public:
  CaptionLabel(forms::Label& label, QWidget* parent);
  void Apply(forms::Property property) override;

  const QString& text() const { return text_; }
  bool ActsOnClick() const { return actsOnClick_; }
  // What a click does, from the keyboard or an assistive tool.
  void Act() { control_.Click(); }
  const CaptionLayout& Layout() const { return Shaped().layout; }

  // The sheet that paints this label from now on, or none: it paints itself.
  void SetSheet(LabelSheet* sheet) { sheet_ = sheet; }
  // Draws the label's `exposed` part, in its own coordinates, with `painter` standing at its top
  // left; its ground too unless the toolkit filled it already.
  enum class Ground { ToFill, Filled };
  // What a painter that draws several labels in turn holds from the one drawn before.
  struct PainterHolds {
    const ShapedLine::Face* fontFace = nullptr;  // the face of the font it was given last
  };
  void Paint(QPainter& painter, const QRect& exposed, Ground ground, PainterHolds* holds = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // A caption as laid out and shaped for one text, font and box: each line is shaped once, to
  // measure it, and drawn from that shape on every paint.
  struct ShapedCaption {
    QString text;
    QFont font;
    QSizeF box;
    CaptionLayout layout;
    std::vector<std::shared_ptr<const ShapedLine>> lines;
    double lineSpacing = 0;
  };
  // The shape of the caption as it is now, shaped anew only for a text not among the recent.
  const ShapedCaption& Shaped() const;
  // The shape kept for the caption as it is now, if any.
  const ShapedCaption* Kept() const;
  // The shapes kept are for another box or font: a resize, a border, a font or a style.
  void BoxOrFontChanged();
  ShapedCaption Shape(const QString& text) const;
  // What the box holds of the font's lines, and how far apart they stand.
  struct LineBox {
    int held = 1;
    double lineSpacing = 0;
    const ShapedLine::Face* face = nullptr;
  };
  const LineBox& Lines() const;
  void ShowText();
  // Tells assistive tools that the caption reads otherwise.
  void AnnounceText();
  void DrawFocus(QPainter& painter);
  bool PaintedBySheet() const;
  // `part` shows otherwise: repainted where the label is painted, by itself or by its sheet.
  void Repaint(const QRect& part);
  void Repaint() { Repaint(rect()); }
  // Whether `next`'s characters stand where `before`'s did, so that only those that differ show
  // otherwise.
  static bool StandsInPlace(const ShapedCaption& before, const ShapedCaption& next);
  // Where the caption shows otherwise once `next`, standing in place, replaces `before`.
  QRect ChangedPart(const ShapedCaption& before, const ShapedCaption& next) const;
  double LineLeft(const ShapedCaption& shaped, int line) const;
  // Inside the border; a boxed caption keeps one pixel off it.
  QRect ContentsBox() const;
  QRectF TextBox() const;
  void resizeEvent(QResizeEvent* event) override;
  void DrawBorder(QPainter& painter);

  QString text_;
  const bool actsOnClick_;
  // The box inside the frame, found again after a resize, a new border, font or style: the
  // widget's margins are dear to ask for on every change of a reading.
  mutable std::optional<QRect> contentsBox_;
  mutable std::optional<QRectF> textBox_;
  mutable std::optional<LineBox> lineBox_;  // found again with the box
  Qt::Alignment alignment_ = Qt::AlignLeft;
  // The latest shapes: a reading that wavers between a few values is shaped once for each of
  // them. The texts' hashes and last uses lie side by side, so that a look touches little memory;
  // each shape is held on its own, made when first needed, and never moves, so the one used last
  // stays where it is while another replaces the one used longest ago.
  class RecentShapes {
   public:
    // The shape of `text`, found once and remembered until Forget.
    const ShapedCaption* Find(const QString& text);
    const ShapedCaption& Keep(ShapedCaption shaped);
    // The text shown changed.
    void Forget() { current_ = kNone; }
    void Clear();
    const ShapedCaption* Any() const { return shapes_.empty() ? nullptr : shapes_.front().get(); }

   private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const ShapedCaption& Use(std::size_t slot);

    std::vector<std::size_t> hashes_;
    std::vector<unsigned> lastUse_;
    std::vector<std::unique_ptr<ShapedCaption>> shapes_;
    unsigned uses_ = 0;
    std::size_t current_ = kNone;
  };
  mutable RecentShapes recent_;
  QPointer<LabelSheet> sheet_;
};

}  // namespace qtui
