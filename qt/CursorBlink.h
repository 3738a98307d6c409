#pragma once
// The text cursor stops blinking after a while without keyboard or mouse input and then shows
// steadily, as desktops do to spare an idle machine its repaints; the next key or click starts
// it blinking again.

#include <QObject>
#include <QTimer>
#include <chrono>

namespace qtui {

class CursorBlinkTimeout : public QObject {
 public:
  CursorBlinkTimeout(std::chrono::milliseconds timeout, QObject* parent);
  ~CursorBlinkTimeout() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Stop();
  void Resume();

  QTimer idle_;
  int flashTime_;
  bool stopped_ = false;
};

// After this long without input the cursor stands still; GTK desktops stop it after 10 s too.
inline constexpr std::chrono::seconds kCursorBlinkTimeout{10};
// For the whole application, once; later calls do nothing.
void InstallCursorBlinkTimeout();

}  // namespace qtui
