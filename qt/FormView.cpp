#include "qt/FormView.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "forms/Controls.h"
#include "forms/EventBatch.h"
#include "forms/ListBox.h"
#include "forms/Picture.h"
#include "forms/ScrollBar.h"
#include "forms/Timer.h"
#include "qt/CaptionLabel.h"
#include "qt/CaptionLayout.h"
#include "qt/ClassicLook.h"
#include "qt/CursorBlink.h"
#include "qt/LabelSheet.h"
#include "qt/ListWidget.h"
#include "qt/MirroredWidgets.h"
#include "qt/Pictures.h"

namespace qtui {

namespace {

// The window frame's share of a form's outer size, in pixels: both side edges together, and
// the title bar with the top and bottom edges.
constexpr int kFrameSidesWidth = 8;
constexpr int kFrameTitleAndEdgesHeight = 30;
// A form smaller than its frame still gets a client area of one pixel.
constexpr int kLeastClientSide = 1;

// What a control shows from the start; the rest is shown as it changes.
constexpr forms::Property kShownAtFirst[] = {
    forms::Property::Geometry,  forms::Property::Text,      forms::Property::BackColor,
    forms::Property::ForeColor, forms::Property::Font,      forms::Property::Border,
    forms::Property::Alignment, forms::Property::Visible,   forms::Property::Enabled,
    forms::Property::Items,     forms::Property::ListIndex, forms::Property::Range,
    forms::Property::Timer};

}  // namespace

QColor ToQColor(forms::Color color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

FormView::FormView(forms::Form& form, QWidget* parent) : QMainWindow(parent), form_(form) {
  InstallClassicLook();
  InstallCursorBlinkTimeout();
  client_ = new ClientArea(form_, this);
  client_->setAutoFillBackground(true);
  setCentralWidget(client_);
  for (const auto& owned : form_.Controls()) MirrorControl(*owned);
  LaySheets();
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
  return control ? WidgetOf(*control) : nullptr;
}

QWidget* FormView::WidgetOf(const forms::Control& control) const {
  auto it = mirrors_.find(&control);
  return it == mirrors_.end() ? nullptr : it->second->Widget();
}

QAction* FormView::ActionOf(const std::string& menuName) const {
  auto it = actions_.find(menuName);
  return it == actions_.end() ? nullptr : it->second;
}

QWidget* FormView::ParentWidgetOf(const forms::Control& control) const {
  QWidget* parent = control.Parent().empty() ? nullptr : WidgetOf(control.Parent());
  return parent ? parent : client_;
}

void FormView::MirrorControl(forms::Control& control) {
  Mirror* mirror = CreateMirror(control, ParentWidgetOf(control));
  if (!mirror) {
    control.SetObserver(nullptr);
    return;
  }
  mirrors_[&control] = mirror;
  control.SetObserver(
      [this, mirror](forms::Control&, forms::Property property) { Update(*mirror, property); });
  for (forms::Property property : kShownAtFirst) Update(*mirror, property);
}

Mirror* FormView::CreateMirror(forms::Control& control, QWidget* parent) {
  using K = forms::ControlKind;
  switch (control.Kind()) {
    case K::Label:
      return new CaptionLabel(static_cast<forms::Label&>(control), parent);
    case K::TextBox:
      return new LineEdit(static_cast<forms::TextBox&>(control), parent);
    case K::ListBox:
      return new ListWidget(static_cast<forms::ListBox&>(control), parent);
    case K::Button:
    case K::Button3D: {
      auto* button = new PushButton(control, parent);
      if (control.Kind() == K::Button) button->setFlat(false);
      return button;
    }
    case K::Panel3D:
      return new Panel(control, parent);
    case K::ScrollBar:
      return new ScrollBarWidget(static_cast<forms::ScrollBar&>(control), parent);
    case K::Picture:
      return new PictureArea(static_cast<forms::Picture&>(control), parent);
    case K::Timer:
      unseen_.push_back(std::make_unique<TimerMirror>(static_cast<forms::Timer&>(control)));
      return unseen_.back().get();
    case K::ImageStrip:
      return nullptr;
  }
  return nullptr;
}

void FormView::Update(Mirror& mirror, forms::Property property) {
  // The sheets were laid for the places the controls were built at.
  if (property == forms::Property::Geometry) DissolveSheets();
  mirror.Apply(property);
  if (property == forms::Property::Geometry && mirror.Widget()) SizeClientArea();
}

void FormView::LaySheets() {
  std::vector<QWidget*> containers{client_};
  for (const auto& [control, mirror] : mirrors_)
    if (QWidget* widget = mirror->Widget(); widget && !widget->children().isEmpty())
      containers.push_back(widget);
  for (QWidget* container : containers)
    for (LabelSheet* sheet : qtui::LaySheets(*container)) sheets_.push_back(sheet);
}

void FormView::DissolveSheets() {
  for (LabelSheet* sheet : sheets_) {
    sheet->Dissolve();
    delete sheet;
  }
  sheets_.clear();
}

void FormView::SizeClientArea() {
  // The frame of a window includes its title bar; what lies beyond the nominal client area is
  // kept out of sight on purpose (the digit window's key field), except for controls that
  // start inside it and merely run over its edge, which get the room they need.
  const forms::Geometry& frame = form_.Geometry();
  int width = std::max(kLeastClientSide, Pixels(frame.width) - kFrameSidesWidth);
  int height = std::max(kLeastClientSide, Pixels(frame.height) - kFrameTitleAndEdgesHeight);
  for (const auto& control : form_.Controls()) {
    if (!control->Parent().empty() || !WidgetOf(*control)) continue;
    const forms::Geometry& g = control->Geometry();
    if (Pixels(g.top) < height && Pixels(g.left) < width) {
      width = std::max(width, Pixels(g.left + g.width));
      height = std::max(height, Pixels(g.top + g.height));
    }
  }
  client_->setFixedSize(width, height);
  FitScreen();
}

void FormView::FitScreen() {
  const QScreen* screen = this->screen();
  if (!screen) return;
  // The window as the form lays it out: the menu bar above the client area.
  QSize natural = client_->size();
  if (const auto* bar = qobject_cast<const QMenuBar*>(menuWidget()))
    natural.rheight() += bar->heightForWidth(natural.width());
  // Its frame counts once the window system has told it.
  const QSize frame = frameGeometry().size() - size();
  const QSize room = screen->availableGeometry().size() - frame;
  if (natural.width() > room.width() || natural.height() > room.height())
    Scroll(natural, room, screen->availableGeometry());
  else
    Unscroll();
}

void FormView::Scroll(QSize natural, QSize room, const QRect& area) {
  const bool starts = !scroller_;
  if (starts) {
    MoveClientArea([this] {
      takeCentralWidget();
      scroller_ = new QScrollArea(this);
      scroller_->setFrameShape(QFrame::NoFrame);  // the client area stands where it stood
      scroller_->setWidget(client_);
      client_->show();
      setCentralWidget(scroller_);
    });
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    setMinimumSize(0, 0);  // the layout's least: a corner of the client area between the bars
  }
  // A side that scrolls takes room for its bar from the other; no larger than all it shows.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller_);
  QSize whole = natural;
  if (natural.height() > room.height()) whole.rwidth() += bar;
  if (natural.width() > room.width()) whole.rheight() += bar;
  setMaximumSize(whole);
  // Once scrolling, the window keeps the size it is given, but within the screen; and all of it
  // stands on the screen, so that the scroll bars can be reached.
  resize((starts ? whole : size()).boundedTo(room));
  const QSize outer = frameGeometry().size();
  move(std::clamp(x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
       std::clamp(y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
}

void FormView::Unscroll() {
  if (!scroller_) return;
  MoveClientArea([this] {
    scroller_->takeWidget();
    delete takeCentralWidget();
    scroller_ = nullptr;
    setCentralWidget(client_);
    client_->show();
  });
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (form_.FixedFrame()) layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void FormView::MoveClientArea(const std::function<void()>& move) {
  // To the controls this is the window losing its activation and getting it back: the field
  // with the focus keeps it and is not left.
  QWidget* focused = focusWidget();
  const bool inside = focused && client_->isAncestorOf(focused);
  if (inside) setFocus(Qt::ActiveWindowFocusReason);
  move();
  if (inside) focused->setFocus(Qt::ActiveWindowFocusReason);
}

void FormView::FollowScreen() {
  QObject::disconnect(screenArea_);
  screenArea_ =
      connect(screen(), &QScreen::availableGeometryChanged, this, [this] { FitScreen(); });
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
      if (form_.FixedFrame() && !scroller_) layout()->setSizeConstraint(QLayout::SetFixedSize);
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
      for (const auto& [control, mirror] : mirrors_) mirror->Reload();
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
  // Inside an event the forms may hold changes back: the picture shows them.
  forms::EventBatch::Flush();
  view.ensurePolished();
  if (QLayout* layout = view.layout()) layout->activate();
  // A window never shown nor sized yet gets the size showing it would give it.
  if (!view.isVisible() && !view.testAttribute(Qt::WA_Resized)) view.adjustSize();
  return view.grab();
}

void FormView::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!screenArea_) {
    connect(windowHandle(), &QWindow::screenChanged, this, [this] {
      FollowScreen();
      FitScreen();
    });
    FollowScreen();
  }
  FitScreen();  // its frame may be known now, and its screen another
}

void FormView::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (onCloseRequested)
    onCloseRequested();
  else
    form_.Hide();
}

}  // namespace qtui
