// idle_floor PERIOD_MS: the least a Qt window that shows a reading does on screen, for idle_bench
// to measure beside tavlor: one label whose number changes every PERIOD_MS milliseconds.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const int period = argc > 1 ? std::atoi(argv[1]) : 200;
  QLabel label(QStringLiteral("0.00000"));
  label.setWindowTitle(QStringLiteral("Idle floor"));
  label.setAutoFillBackground(true);
  label.resize(120, 24);
  label.show();
  // A reading that wavers in its last digits, as a noisy input does.
  unsigned state = 1997;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, &label, [&] {
    state = state * 1103515245u + 12345u;
    label.setText(QString::number(2.3 + (state >> 16) % 1000 / 100000.0, 'f', 5));
  });
  timer.start(period);
  return QApplication::exec();
}
