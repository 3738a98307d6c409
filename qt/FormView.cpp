#include "qt/FormView.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

#include "forms/Controls.h"
#include "forms/ListBox.h"
#include "forms/Picture.h"
#include "forms/ScrollBar.h"
#include "forms/Timer.h"
#include "qt/CaptionLayout.h"
#include "qt/ClassicLook.h"
#include "qt/Pictures.h"

namespace qtui {

QColor ToQColor(forms::Color color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Mouse events of a widget go to its control: clicks, double clicks and moves in twips.
template <typename Base>
class Mirrored : public Base {
 public:
  Mirrored(forms::Control& control, QWidget* parent) : Base(parent), control_(control) {
    this->setMouseTracking(true);
  }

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
};

// A text field holds the operator's entry until it is confirmed: Enter commits it, leaving the
// field commits it and then raises leave, Escape takes the form's text back. Until then the
// entry shows in italics and the form keeps its text, so nothing acts on half a number.
class LineEdit : public Mirrored<QLineEdit> {
 public:
  LineEdit(forms::TextBox& box, QWidget* parent) : Mirrored(box, parent), box_(box) {
    QObject::connect(this, &QLineEdit::textEdited, this, [this] { Edited(); });
    // Enter takes the entry: the field's rules run as on leaving it, and it keeps the focus.
    QObject::connect(this, &QLineEdit::returnPressed, this, [this] {
      Commit();
      control_.Leave();
    });
  }

  bool Pending() const { return pending_; }
  // The form's text replaces whatever the operator has typed so far.
  void ShowFormText() {
    SetPending(false);
    const QString text = Q(box_.Text());
    if (this->text() != text) setText(text);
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
  void Edited() {
    if (box_.takesKeysAtOnce) {
      box_.SetText(text().toStdString());
      return;
    }
    SetPending(true);
  }
  void Commit() {
    if (!pending_) return;
    SetPending(false);
    // The form may repair the entry; its observer then writes the repaired text back here.
    box_.SetText(text().toStdString());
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

// A scroll bar takes the focus when used, and leaving it is the control's leave event.
class ScrollBarWidget : public Mirrored<QScrollBar> {
 public:
  ScrollBarWidget(forms::Control& control, QWidget* parent) : Mirrored(control, parent) {
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    QScrollBar::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
      return;
    control_.Leave();
  }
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
  void SetCaption(const QString& text) {
    caption_ = text;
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

// A label paints its caption itself, as plain text from the top of its box (CaptionLayout).
// Without a colour of its own it shows the classic face; only a transparent one shows what
// lies behind it.
class CaptionLabel : public Mirrored<QLabel> {
 public:
  CaptionLabel(forms::Control& control, QWidget* parent) : Mirrored(control, parent) {
    setTextFormat(Qt::PlainText);
  }
  CaptionLayout Layout() const {
    return LayOutCaption(text(), QFontMetricsF(font()), TextBox().size());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    drawFrame(&painter);
    painter.setClipRect(contentsRect());
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QFontMetricsF metrics(font());
    const QRectF box = TextBox();
    const CaptionLayout layout = Layout();
    for (int i = 0; i < layout.lines.size(); ++i) {
      const double width = metrics.horizontalAdvance(layout.lines[i]) * layout.condense[i];
      double x = box.left();
      if (alignment() & Qt::AlignHCenter) x += (box.width() - width) / 2;
      if (alignment() & Qt::AlignRight) x += box.width() - width;
      painter.save();
      painter.translate(x, box.top() + i * metrics.lineSpacing() + metrics.ascent());
      painter.scale(layout.condense[i], 1.0);
      painter.drawText(QPointF(0, 0), layout.lines[i]);
      painter.restore();
    }
  }

 private:
  // A boxed caption keeps one pixel off its border.
  QRectF TextBox() const {
    const double pad = frameWidth() > 0 ? 1.0 : 0.0;
    return QRectF(contentsRect()).adjusted(pad, 0, -pad, 0);
  }
};

class ListWidget : public Mirrored<QListWidget> {
 public:
  using Mirrored::Mirrored;
};

class PushButton : public Mirrored<QPushButton> {
 public:
  using Mirrored::Mirrored;
};

// Brings the widget's rows to the form's items touching only the rows between the common
// start and the common end: an added entry, a trimmed first entry or one removed entry cost
// one row, not a rebuild of the list.
void SyncItems(QListWidget& list, const std::vector<std::string>& items) {
  const int shown = list.count();
  const int wanted = static_cast<int>(items.size());
  int head = 0;
  while (head < shown && head < wanted && list.item(head)->text() == Q(items[head])) ++head;
  int tail = 0;
  while (tail < shown - head && tail < wanted - head &&
         list.item(shown - 1 - tail)->text() == Q(items[wanted - 1 - tail]))
    ++tail;
  for (int row = shown - tail - 1; row >= head; --row) delete list.takeItem(row);
  for (int i = head; i < wanted - tail; ++i) list.insertItem(i, Q(items[i]));
}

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

}  // namespace

FormView::FormView(forms::Form& form, QWidget* parent) : QMainWindow(parent), form_(form) {
  InstallClassicLook();
  client_ = new ClientArea(form_, this);
  client_->setAutoFillBackground(true);
  setCentralWidget(client_);
  for (const auto& owned : form_.Controls()) {
    forms::Control& control = *owned;
    QWidget* parentWidget = client_;
    if (!control.Parent().empty()) {
      if (forms::Control* parentControl = form_.Find(control.Parent()))
        if (QWidget* widget = WidgetOf(parentControl->Name())) parentWidget = widget;
    }
    if (QWidget* widget = CreateWidget(control, parentWidget)) widgets_[&control] = widget;
    control.SetObserver(
        [this](forms::Control& changed, forms::Property property) { Update(changed, property); });
    for (forms::Property property :
         {forms::Property::Geometry, forms::Property::Text, forms::Property::BackColor,
          forms::Property::ForeColor, forms::Property::Font, forms::Property::Border,
          forms::Property::Alignment, forms::Property::Visible, forms::Property::Enabled,
          forms::Property::Items, forms::Property::ListIndex, forms::Property::Range,
          forms::Property::Timer})
      Update(control, property);
  }
  BuildMenus();
  form_.SetObserver([this](forms::Form&, forms::FormProperty property) { UpdateForm(property); });
  for (forms::FormProperty property :
       {forms::FormProperty::Caption, forms::FormProperty::Icon, forms::FormProperty::BackColor,
        forms::FormProperty::Geometry})
    UpdateForm(property);
  if (form_.Visible()) show();
}

FormView::~FormView() {
  form_.SetObserver(nullptr);
  for (const auto& control : form_.Controls()) control->SetObserver(nullptr);
}

QWidget* FormView::WidgetOf(const std::string& controlName) const {
  forms::Control* control = form_.Find(controlName);
  auto it = control ? widgets_.find(control) : widgets_.end();
  return it == widgets_.end() ? nullptr : it->second;
}

QAction* FormView::ActionOf(const std::string& menuName) const {
  auto it = actions_.find(menuName);
  return it == actions_.end() ? nullptr : it->second;
}

QWidget* FormView::CreateWidget(forms::Control& control, QWidget* parent) {
  using K = forms::ControlKind;
  switch (control.Kind()) {
    case K::Label: {
      auto* label = new CaptionLabel(control, parent);
      // A click on a label leaves the field being typed in, as a click on a button does, so
      // that an entry is taken before the label acts on it ("Add to Master").
      label->setFocusPolicy(Qt::ClickFocus);
      return label;
    }
    case K::TextBox: {
      // The text sits at the top of a field, also of a tall one.
      auto* edit = new LineEdit(static_cast<forms::TextBox&>(control), parent);
      edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return edit;
    }
    case K::ListBox: {
      auto* list = new ListWidget(control, parent);
      auto& box = static_cast<forms::ListBox&>(control);
      QObject::connect(list, &QListWidget::currentRowChanged, list, [this, &box](int row) {
        if (!updating_) box.SetListIndex(row);
      });
      return list;
    }
    case K::Button:
    case K::Button3D: {
      auto* button = new PushButton(control, parent);
      if (control.Kind() == K::Button) button->setFlat(false);
      QObject::connect(button, &QPushButton::clicked, button, [&control] { control.Click(); });
      return button;
    }
    case K::Panel3D:
      return new Panel(control, parent);
    case K::ScrollBar: {
      auto* bar = new ScrollBarWidget(control, parent);
      bar->setOrientation(Qt::Vertical);
      auto& scroll = static_cast<forms::ScrollBar&>(control);
      QObject::connect(bar, &QScrollBar::valueChanged, bar, [this, &scroll](int value) {
        if (!updating_) scroll.SetValue(value);
      });
      return bar;
    }
    case K::Picture:
      return new PictureArea(static_cast<forms::Picture&>(control), parent);
    case K::Timer: {
      auto& timer = static_cast<forms::Timer&>(control);
      auto qtimer = std::make_unique<QTimer>();
      QObject::connect(qtimer.get(), &QTimer::timeout, this, [&timer] { timer.Fire(); });
      timers_[&control] = std::move(qtimer);
      return nullptr;
    }
    case K::ImageStrip:
      return nullptr;
  }
  return nullptr;
}

void FormView::Update(forms::Control& control, forms::Property property) {
  using P = forms::Property;
  if (control.Kind() == forms::ControlKind::Timer) {
    if (property != P::Timer && property != P::Enabled) return;
    auto& timer = static_cast<forms::Timer&>(control);
    auto found = timers_.find(&control);
    if (found == timers_.end()) return;
    QTimer& qtimer = *found->second;
    // A new period takes effect from now on; no extra tick is run.
    if (timer.Enabled() && timer.Interval() > 0) {
      if (!qtimer.isActive() || qtimer.interval() != timer.Interval())
        qtimer.start(timer.Interval());
    } else {
      qtimer.stop();
    }
    return;
  }
  auto it = widgets_.find(&control);
  if (it == widgets_.end()) return;
  QWidget* widget = it->second;
  updating_ = true;
  switch (property) {
    case P::Geometry: {
      const forms::Geometry& g = control.Geometry();
      widget->setGeometry(Pixels(g.left), Pixels(g.top), std::max(1, Pixels(g.width)),
                          std::max(1, Pixels(g.height)));
      SizeClientArea();
      break;
    }
    case P::Text: {
      const QString text = Q(control.Text());
      if (auto* label = dynamic_cast<QLabel*>(widget))
        label->setText(text);
      else if (auto* edit = dynamic_cast<LineEdit*>(widget))
        edit->ShowFormText();
      else if (auto* button = dynamic_cast<QPushButton*>(widget))
        button->setText(text);
      else if (auto* panel = dynamic_cast<Panel*>(widget))
        panel->SetCaption(text);
      break;
    }
    case P::BackColor:
    case P::Transparent: {
      // Only the role a widget paints its ground with, so children keep their own defaults.
      const QPalette::ColorRole role =
          dynamic_cast<QLineEdit*>(widget) || dynamic_cast<QListWidget*>(widget) ? QPalette::Base
          : dynamic_cast<QPushButton*>(widget)                                   ? QPalette::Button
                                                                                 : QPalette::Window;
      QPalette palette = widget->palette();
      palette.setColor(role, control.BackColor() ? ToQColor(*control.BackColor())
                                                 : QApplication::palette(widget).color(role));
      widget->setAutoFillBackground(role == QPalette::Window && !control.Transparent());
      widget->setPalette(palette);
      widget->update();
      break;
    }
    case P::ForeColor: {
      QPalette palette = widget->palette();
      const QPalette standard = QApplication::palette(widget);
      for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
          palette.setColor(group, role,
                           control.ForeColor() && group != QPalette::Disabled
                               ? ToQColor(*control.ForeColor())
                               : standard.color(group, role));
      widget->setPalette(palette);
      break;
    }
    case P::Font: {
      QFont font = ControlFont(control.Font());
      if (auto* edit = dynamic_cast<LineEdit*>(widget)) font.setItalic(edit->Pending());
      widget->setFont(font);
      break;
    }
    case P::Border:
      if (auto* label = dynamic_cast<QLabel*>(widget))
        label->setFrameStyle(control.Border() ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
      break;
    case P::Alignment:
      if (auto* label = dynamic_cast<QLabel*>(widget)) {
        Qt::Alignment horizontal = control.Alignment() == forms::Alignment::Center
                                       ? Qt::AlignHCenter
                                   : control.Alignment() == forms::Alignment::Right ? Qt::AlignRight
                                                                                    : Qt::AlignLeft;
        label->setAlignment(horizontal | Qt::AlignTop);
      }
      break;
    case P::Visible:
      widget->setVisible(control.Visible());
      break;
    case P::Enabled:
      widget->setEnabled(control.Enabled());
      break;
    case P::Items:
    case P::ListIndex:
      if (auto* list = dynamic_cast<QListWidget*>(widget)) {
        auto& box = static_cast<forms::ListBox&>(control);
        if (property == P::Items) SyncItems(*list, box.Items());
        list->setCurrentRow(box.ListIndex());
      }
      break;
    case P::Value:
    case P::Range:
      if (auto* bar = dynamic_cast<QScrollBar*>(widget)) {
        auto& scroll = static_cast<forms::ScrollBar&>(control);
        bar->setRange(std::min(scroll.Min(), scroll.Max()), std::max(scroll.Min(), scroll.Max()));
        bar->setSingleStep(scroll.SmallChange());
        bar->setPageStep(scroll.LargeChange());
        bar->setInvertedAppearance(scroll.Min() > scroll.Max());
        bar->setValue(scroll.Value());
      }
      break;
    case P::Picture:
    case P::Drawing:
      widget->update();
      break;
    case P::Timer:
      break;
  }
  updating_ = false;
}

void FormView::SizeClientArea() {
  // The frame of a window includes its title bar; what lies beyond the nominal client area is
  // kept out of sight on purpose (the digit window's key field), except for controls that
  // start inside it and merely run over its edge, which get the room they need.
  const forms::Geometry& frame = form_.Geometry();
  int width = std::max(1, Pixels(frame.width) - 8);
  int height = std::max(1, Pixels(frame.height) - 30);
  for (const auto& control : form_.Controls()) {
    if (!control->Parent().empty() || !widgets_.count(control.get())) continue;
    const forms::Geometry& g = control->Geometry();
    if (Pixels(g.top) < height && Pixels(g.left) < width) {
      width = std::max(width, Pixels(g.left + g.width));
      height = std::max(height, Pixels(g.top + g.height));
    }
  }
  client_->setFixedSize(width, height);
}

void FormView::UpdateForm(forms::FormProperty property) {
  using P = forms::FormProperty;
  switch (property) {
    case P::Caption:
      setWindowTitle(Q(form_.Caption()));
      break;
    case P::Icon:
      if (!form_.Icon().empty()) setWindowIcon(IconFor(form_.Icon()));
      break;
    case P::BackColor: {
      // The window itself too, so that its colour reaches every edge of the frame.
      QPalette palette = this->palette();
      palette.setColor(QPalette::Window, ToQColor(form_.BackColor().value_or(kClassicFace)));
      setPalette(palette);
      client_->setPalette(palette);
      break;
    }
    case P::Geometry:
      move(Pixels(form_.Geometry().left), Pixels(form_.Geometry().top));
      SizeClientArea();
      if (form_.FixedFrame()) layout()->setSizeConstraint(QLayout::SetFixedSize);
      break;
    case P::Visible:
      setVisible(form_.Visible());
      break;
    case P::Raise:
      if (form_.Visible()) {
        show();
        raise();
        activateWindow();
      }
      break;
  }
}

void FormView::BuildMenus() {
  std::map<std::string, QMenu*> submenus;
  auto hasChildren = [this](const std::string& name) {
    for (const auto& menu : form_.Menus())
      if (menu->Parent() == name) return true;
    return false;
  };
  for (const auto& owned : form_.Menus()) {
    forms::Menu& menu = *owned;
    const QString caption = Q(menu.Caption());
    QMenu* parentMenu = menu.Parent().empty() ? nullptr : submenus[menu.Parent()];
    if (hasChildren(menu.Name())) {
      QMenu* submenu = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
      submenus[menu.Name()] = submenu;
      actions_[menu.Name()] = submenu->menuAction();
      continue;
    }
    QAction* action = parentMenu ? parentMenu->addAction(caption) : menuBar()->addAction(caption);
    QObject::connect(action, &QAction::triggered, this, [&menu] { menu.Click(); });
    actions_[menu.Name()] = action;
  }
}

std::optional<CaptionLayout> CaptionLayoutOf(const QWidget& widget) {
  if (const auto* label = dynamic_cast<const CaptionLabel*>(&widget)) return label->Layout();
  return std::nullopt;
}

QPixmap Render(FormView& view) {
  view.ensurePolished();
  if (QLayout* layout = view.layout()) layout->activate();
  // A window never shown nor sized yet gets the size showing it would give it.
  if (!view.isVisible() && !view.testAttribute(Qt::WA_Resized)) view.adjustSize();
  return view.grab();
}

void FormView::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (onCloseRequested)
    onCloseRequested();
  else
    form_.Hide();
}

}  // namespace qtui
