#include "qt/FormView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "forms/Controls.h"
#include "forms/ListBox.h"
#include "forms/Picture.h"
#include "forms/ScrollBar.h"
#include "forms/Timer.h"
#include "qt/CaptionLayout.h"
#include "qt/ClassicLook.h"
#include "qt/MirroredWidgets.h"
#include "qt/Pictures.h"

namespace qtui {

QColor ToQColor(forms::Color color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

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
      if (!form_.Visible()) break;
      if (!firstPlace_) firstPlace_ = geometry().topLeft();
      // A window system may keep a hidden window where it last stood: it is placed once shown.
      if (std::exchange(placeWhenShown_, false)) setGeometry(QRect(*firstPlace_, size()));
      break;
    case P::Raise:
      if (form_.Visible()) {
        show();
        raise();
        activateWindow();
      }
      break;
    case P::Unload:
      // Nothing of the last showing stays in the widgets either: no entry being typed, no
      // selection, no focus (the next showing gives it as a first one does), and the next
      // showing stands where the first one stood.
      for (const auto& [control, widget] : widgets_)
        if (auto* edit = dynamic_cast<LineEdit*>(widget)) edit->Reload();
      // Hidden, the window holds the application's focus no more: this sends no focus-out.
      if (QWidget* focused = focusWidget()) focused->clearFocus();
      placeWhenShown_ = true;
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
