#pragma once
// The mirrors of one control each: every one shows the properties of its control as they
// change; mouse input goes to the control, a text field holds an entry until it is confirmed,
// a scroll bar and a field report leaving them, a picture draws its segments in its user
// scale, a timer runs a Qt timer (a list: ListWidget.h, a label: CaptionLabel.h).
// Only the window mirror (FormView) builds them.

#include <qdrawutil.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListBox.h"
#include "forms/Picture.h"
#include "forms/ScrollBar.h"
#include "forms/Timer.h"
#include "qt/CaptionLayout.h"
#include "qt/ClassicLook.h"
#include "qt/FormView.h"
#include "qt/Pictures.h"

namespace qtui {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// Shows one control: told that a property changed, it shows the property's new value.
class Mirror {
 public:
  virtual ~Mirror() = default;
  virtual void Apply(forms::Property property) = 0;
  // The widget that shows the control; none for one that is not seen (a timer).
  virtual QWidget* Widget() { return nullptr; }
  // As in a window loaded anew: nothing of the last showing stays.
  virtual void Reload() {}
};

// A widget that shows a control's common properties; mouse events of the widget go to the
// control: clicks, double clicks and moves in twips.
template <typename Base>
class Mirrored : public Base, public Mirror {
 public:
  Mirrored(forms::Control& control, QWidget* parent) : Base(parent), control_(control) {
    this->setMouseTracking(true);
  }

  void Apply(forms::Property property) override {
    using P = forms::Property;
    switch (property) {
      case P::Geometry:
        ShowGeometry();
        break;
      case P::Text:
        if constexpr (requires(Base & widget) { widget.setText(QString()); })
          this->setText(Q(control_.Text()));
        break;
      case P::BackColor:
      case P::Transparent:
        ShowBackColor();
        break;
      case P::ForeColor:
        ShowForeColor();
        break;
      case P::Font:
        this->setFont(ControlFont(control_.Font()));
        break;
      case P::Visible:
        this->setVisible(control_.Visible());
        break;
      case P::Enabled:
        this->setEnabled(control_.Enabled());
        break;
      case P::Picture:
      case P::Drawing:
        this->update();
        break;
      default:
        break;
    }
  }
  QWidget* Widget() override { return this; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    QPointF at = event->position();
    MouseAt(at.x(), at.y());
    Base::mouseMoveEvent(event);
  }
  // A control keeps its own clicks: none reaches the window's free area beneath it.
  void mousePressEvent(QMouseEvent* event) override {
    Base::mousePressEvent(event);
    event->accept();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    Base::mouseReleaseEvent(event);
    if constexpr (!std::is_base_of_v<QPushButton, Base> && !std::is_base_of_v<QLineEdit, Base>) {
      if (event->button() == Qt::LeftButton && this->rect().contains(event->position().toPoint()))
        control_.Click();
    }
    event->accept();
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    Base::mouseDoubleClickEvent(event);
    control_.DoubleClick();
  }
  virtual void MouseAt(double x, double y) { control_.MouseMove(Twips(x), Twips(y)); }

  forms::Control& control_;

 private:
  // A control of no width or height still gets a widget of one pixel.
  static constexpr int kLeastSide = 1;
  // Only the role the widget paints its ground with, so children keep their own defaults; a
  // scroll area's viewport (a list) fills with Base.
  static constexpr QPalette::ColorRole kGround =
      std::is_base_of_v<QLineEdit, Base> || std::is_base_of_v<QAbstractScrollArea, Base>
          ? QPalette::Base
      : std::is_base_of_v<QPushButton, Base> ? QPalette::Button
                                             : QPalette::Window;

  void ShowGeometry() {
    const forms::Geometry& g = control_.Geometry();
    this->setGeometry(Pixels(g.left), Pixels(g.top), std::max(kLeastSide, Pixels(g.width)),
                      std::max(kLeastSide, Pixels(g.height)));
  }
  void ShowBackColor() {
    QPalette palette = this->palette();
    palette.setColor(kGround, control_.BackColor() ? ToQColor(*control_.BackColor())
                                                   : QApplication::palette(this).color(kGround));
    this->setAutoFillBackground(kGround == QPalette::Window && !control_.Transparent());
    this->setPalette(palette);
    this->update();
  }
  // A disabled control keeps the standard grey text.
  void ShowForeColor() {
    QPalette palette = this->palette();
    const QPalette standard = QApplication::palette(this);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
      for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, role,
                         control_.ForeColor() && group != QPalette::Disabled
                             ? ToQColor(*control_.ForeColor())
                             : standard.color(group, role));
    this->setPalette(palette);
  }
};

// A text field holds the operator's entry until it is confirmed: Enter commits it, leaving the
// field commits it and then raises leave, Escape takes the form's text back. Until then the
// entry shows in italics and the form keeps its text, so nothing acts on half a number.
class LineEdit : public Mirrored<QLineEdit> {
 public:
  LineEdit(forms::TextBox& box, QWidget* parent) : Mirrored(box, parent), box_(box) {
    // The text sits at the top of a field, also of a tall one.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QObject::connect(this, &QLineEdit::textEdited, this, [this] { Edited(); });
    // Enter takes the entry: the field's rules run as on leaving it, and it keeps the focus.
    QObject::connect(this, &QLineEdit::returnPressed, this, [this] {
      Commit();
      control_.Leave();
    });
  }

  void Apply(forms::Property property) override {
    if (property == forms::Property::Text)
      ShowFormText();
    else if (property == forms::Property::Font)
      ShowFont();
    else
      Mirrored::Apply(property);
  }
  // The form's text, no entry, no selection, no undo.
  void Reload() override {
    SetPending(false);
    setText(Q(box_.Text()));
  }

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    // Opening a menu or switching to another program does not leave the field.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
      return;
    Commit();
    control_.Leave();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && pending_) {
      ShowFormText();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) control_.Click();
  }

 private:
  // The form's text replaces whatever the operator has typed so far.
  void ShowFormText() {
    SetPending(false);
    const QString text = Q(box_.Text());
    if (this->text() != text) setText(text);
  }
  // An entry not yet taken keeps its italics in the control's new font.
  void ShowFont() {
    QFont font = ControlFont(box_.Font());
    font.setItalic(pending_);
    setFont(font);
  }
  void Edited() {
    if (box_.takesKeysAtOnce) {
      box_.SetText(text().toStdString());
      // A text put back as it was sends nothing, so the refused keys are taken back here.
      if (this->text() != Q(box_.Text())) setText(Q(box_.Text()));
      return;
    }
    SetPending(true);
  }
  void Commit() {
    if (!pending_) return;
    SetPending(false);
    // The form may repair the entry or put the old text back; either shows here.
    box_.SetText(text().toStdString());
    ShowFormText();
  }
  void SetPending(bool pending) {
    if (pending_ == pending) return;
    pending_ = pending;
    QFont shown = font();
    shown.setItalic(pending);
    setFont(shown);
    // Italics alone are easy to miss on digits: an entry not yet taken is also dark blue.
    QPalette colours = palette();
    colours.setColor(QPalette::Text,
                     pending ? kPendingText : QApplication::palette(this).color(QPalette::Text));
    setPalette(colours);
  }
  static constexpr QColor kPendingText{0, 0, 160};

  forms::TextBox& box_;
  bool pending_ = false;
};

// A scroll bar takes the focus when used, and leaving it is the control's leave event. A value
// the form sets is no operator input.
class ScrollBarWidget : public Mirrored<QScrollBar> {
 public:
  ScrollBarWidget(forms::ScrollBar& scroll, QWidget* parent)
      : Mirrored(scroll, parent), scroll_(scroll) {
    setOrientation(Qt::Vertical);
    setFocusPolicy(Qt::StrongFocus);
    QObject::connect(this, &QScrollBar::valueChanged, this, [this](int value) {
      if (applying_) return;
      scroll_.SetValue(value);
      // The form may hold the bar elsewhere.
      const QScopedValueRollback applying(applying_, true);
      if (this->value() != scroll_.Value()) setValue(scroll_.Value());
    });
  }

  void Apply(forms::Property property) override {
    const QScopedValueRollback applying(applying_, true);
    if (property == forms::Property::Value || property == forms::Property::Range)
      ShowRange();
    else
      Mirrored::Apply(property);
  }

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    QScrollBar::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
      return;
    control_.Leave();
  }

 private:
  // A range from a larger Min to a smaller Max runs the bar upside down.
  void ShowRange() {
    setRange(std::min(scroll_.Min(), scroll_.Max()), std::max(scroll_.Min(), scroll_.Max()));
    setSingleStep(scroll_.SmallChange());
    setPageStep(scroll_.LargeChange());
    setInvertedAppearance(scroll_.Min() > scroll_.Max());
    setValue(scroll_.Value());
  }

  forms::ScrollBar& scroll_;
  bool applying_ = false;
};

// A picture area: the named picture, then the line segments in the user coordinates.
class PictureArea : public Mirrored<QFrame> {
 public:
  PictureArea(forms::Picture& picture, QWidget* parent)
      : Mirrored(picture, parent), picture_(picture) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(picture_.BackColor().value_or(kClassicFace)));
    if (!picture_.PictureName().empty()) DrawPicture(painter, rect(), picture_.PictureName());
    if (picture_.ScaleWidth() == 0 || picture_.ScaleHeight() == 0) return;
    painter.setRenderHint(QPainter::Antialiasing);
    const double sx = width() / picture_.ScaleWidth();
    const double sy = height() / picture_.ScaleHeight();
    auto map = [&](double x, double y) {
      return QPointF((x - picture_.ScaleLeft()) * sx, (y - picture_.ScaleTop()) * sy);
    };
    for (const forms::LineSegment& segment : picture_.Segments()) {
      painter.setPen(QPen(ToQColor(segment.color), 1));
      painter.drawLine(map(segment.x1, segment.y1), map(segment.x2, segment.y2));
    }
  }
  void MouseAt(double x, double y) override {
    // In the picture's own units.
    double ux = picture_.ScaleLeft() + x / std::max(1, width()) * picture_.ScaleWidth();
    double uy = picture_.ScaleTop() + y / std::max(1, height()) * picture_.ScaleHeight();
    picture_.MouseMove(ux, uy);
  }

 private:
  forms::Picture& picture_;
};

// A 3-D panel: the classic face inside a raised bevel, its caption centred under the controls
// it carries.
class Panel : public Mirrored<QFrame> {
 public:
  Panel(forms::Control& control, QWidget* parent) : Mirrored(control, parent) {
    setAutoFillBackground(true);
  }
  void Apply(forms::Property property) override {
    if (property != forms::Property::Text) {
      Mirrored::Apply(property);
      return;
    }
    caption_ = Q(control_.Text());
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), false, 1);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, caption_);
  }

 private:
  QString caption_;
};

// A button's click is the control's click.
class PushButton : public Mirrored<QPushButton> {
 public:
  PushButton(forms::Control& control, QWidget* parent) : Mirrored(control, parent) {
    QObject::connect(this, &QPushButton::clicked, this, [this] { control_.Click(); });
  }
};

// A timer runs while its control is enabled with a positive interval.
class TimerMirror : public Mirror {
 public:
  explicit TimerMirror(forms::Timer& timer) : timer_(timer) {
    QObject::connect(&qtimer_, &QTimer::timeout, &qtimer_, [this] { timer_.Fire(); });
  }

  void Apply(forms::Property property) override {
    if (property != forms::Property::Timer && property != forms::Property::Enabled) return;
    // A new period takes effect from now on; no extra tick is run.
    if (timer_.Enabled() && timer_.Interval() > 0) {
      if (!qtimer_.isActive() || qtimer_.interval() != timer_.Interval())
        qtimer_.start(timer_.Interval());
    } else {
      qtimer_.stop();
    }
  }

 private:
  forms::Timer& timer_;
  QTimer qtimer_;
};

// The window's free area: a click on it, outside every control, goes to the form.
class ClientArea : public QWidget {
 public:
  ClientArea(forms::Form& form, QWidget* parent) : QWidget(parent), form_(form) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
      form_.Click();
  }

 private:
  forms::Form& form_;
};

}  // namespace qtui
