// What the screen costs, in the Qt mirror on the offscreen platform: one value-list update as
// the logger makes it (an entry added; in a full list the first one trimmed, the selection set
// as the trim sets it), at 10 and at 1,001 entries; one caption painted, with the same text and
// with a new one each time; a tick's new readings in the channel grid's column, every one of
// them or two far apart.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <string>
#include <vector>

#include "forms/EventBatch.h"
#include "forms/ListBox.h"
#include "qt/FormView.h"
#include "windows/Tavlor1.h"

namespace {

// One step's change of a list that holds `entries` once full: as one event makes it.
void LoggerStep(forms::ListBox& list, int entries, int step) {
  const forms::EventBatch event;
  if (list.Count() >= entries) {
    list.SetListIndex(0);
    list.RemoveItem(0);
    list.SetListIndex(list.Count() - 1);
  }
  list.AddItem(std::to_string(20 + step % 60) + "." + std::to_string(step % 7));
}

void BM_ListUpdate(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  windows::Tavlor1 form;
  qtui::FormView view(form);
  view.show();
  int step = 0;
  while (form.List1.Count() < entries) LoggerStep(form.List1, entries, step++);
  QApplication::processEvents();
  for (auto _ : state) {
    LoggerStep(form.List1, entries, step++);
    QApplication::processEvents();  // the layout and the repaint the update asked for
  }
  if (form.List1.Count() != entries) state.SkipWithError("the list did not keep its length");
}
BENCHMARK(BM_ListUpdate)->ArgName("entries")->Arg(10)->Arg(1001)->Unit(benchmark::kMicrosecond);

void BM_CaptionPaint(benchmark::State& state) {
  const bool newText = state.range(0) == 1;
  windows::Tavlor1 form;
  qtui::FormView view(form);
  view.show();
  QApplication::processEvents();
  forms::Label& label = form.Label46;
  QWidget* widget = view.WidgetOf("Label46");
  int step = 0;
  for (auto _ : state) {
    if (newText) label.SetText(std::to_string(1000 + step++ % 9000) + ".125");
    widget->repaint();
  }
}
BENCHMARK(BM_CaptionPaint)->ArgName("new_text")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The readings' column is painted by one sheet: what a tick that changes `changed` of its 16
// readings costs, the first and the last of them when two.
void BM_ReadingsTick(benchmark::State& state) {
  windows::Tavlor1 form;
  qtui::FormView view(form);
  view.show();
  QApplication::processEvents();
  std::vector<forms::Label*> changing(form.voltsLabel.begin(), form.voltsLabel.end());
  if (state.range(0) == 2) changing = {form.voltsLabel.front(), form.voltsLabel.back()};
  int step = 0;
  for (auto _ : state) {
    {
      const forms::EventBatch tick;
      for (forms::Label* reading : changing)
        reading->SetText(std::to_string(1000 + step % 9000) + "." + std::to_string(step % 7));
    }
    ++step;
    QApplication::processEvents();  // the repaint the tick asked for
  }
}
BENCHMARK(BM_ReadingsTick)->ArgName("changed")->Arg(16)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
