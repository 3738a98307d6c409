#pragma once
// Mirrors one forms::Form as a real Qt window: every control becomes a widget at its twip
// geometry (15 twips a pixel) with its colours, border, font and text, kept in step with the
// form through the controls' observers. Operator input goes back to the form's events; no
// program logic lives here. A window larger than its screen's available area shows its client
// area in a scroll area, laid out as ever, and fits the screen.

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "forms/Form.h"
#include "qt/CaptionLayout.h"

class QScrollArea;

namespace qtui {

// Twips to pixels at 96 dpi.
constexpr int Pixels(int twips) {
  return (twips + forms::kTwipsPerPixel / 2) / forms::kTwipsPerPixel;
}
constexpr double Twips(double pixels) { return pixels * forms::kTwipsPerPixel; }

QColor ToQColor(forms::Color color);

class LabelSheet;
class Mirror;

class FormView : public QMainWindow {
 public:
  explicit FormView(forms::Form& form, QWidget* parent = nullptr);
  ~FormView() override;

  forms::Form& Form() { return form_; }
  // The widget of a control, or null (timers and image strips have none).
  QWidget* WidgetOf(const std::string& controlName) const;
  QAction* ActionOf(const std::string& menuName) const;

  // Closing the window through the window system: hidden by default, as the secondary
  // windows are; the main window sets this to end the program instead.
  std::function<void()> onCloseRequested;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* ParentWidgetOf(const forms::Control& control) const;
  void MirrorControl(forms::Control& control);
  QWidget* WidgetOf(const forms::Control& control) const;
  // The mirror of a control, or null for one that shows nothing (an image strip).
  Mirror* CreateMirror(forms::Control& control, QWidget* parent);
  void Update(Mirror& mirror, forms::Property property);
  void UpdateForm(forms::FormProperty property);
  // Columns of labels painted by one widget each, while every control stands where it was built.
  void LaySheets();
  void DissolveSheets();
  void BuildMenus();
  void SizeClientArea();
  // Scrolls the client area while the window would not fit its screen's available area.
  void FitScreen();
  void Scroll(QSize natural, QSize room, const QRect& area);
  void Unscroll();
  // Gives the client area another parent, the focus where it was.
  void MoveClientArea(const std::function<void()>& move);
  // Fits the window again when it goes to another screen or its screen's area changes.
  void FollowScreen();

  forms::Form& form_;
  QWidget* client_;
  std::map<const forms::Control*, Mirror*> mirrors_;
  std::map<std::string, QAction*> actions_;
  std::vector<std::unique_ptr<Mirror>> unseen_;  // mirrors without a widget; Qt owns the others
  std::vector<LabelSheet*> sheets_;              // owned by their containers
  QScrollArea* scroller_ = nullptr;              // holds the client area while it scrolls
  QMetaObject::Connection screenArea_;           // the current screen's available area
  // Where the first showing put the client area (the window system may place a first one
  // otherwise than a later move would), and whether the next showing goes there again.
  std::optional<QPoint> firstPlace_;
  bool placeWhenShown_ = false;
};

// How a label's widget lays out its caption now; nothing for any other widget.
std::optional<CaptionLayout> CaptionLayoutOf(const QWidget& widget);

// The window's menu bar and client area as the screen would show them, also while hidden.
QPixmap Render(FormView& view);

}  // namespace qtui
