// The logging files, each beside the naive way it improves on: the entry of a step in a
// Masterfile of a million entries, composing a million-entry ramp, and one log event.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "logging/LogLine.h"
#include "logging/LogSystem.h"
#include "tests/support/LoggingWorld.h"

namespace {

constexpr std::int64_t kMillion = 1000000;
const core::LocalDateTime kStart{1996, 5, 20, 9, 0, 0};

// The domain on a temporary log base (on the disk the system's temporary directory is on).
struct Bench : testsupport::LoggingWorld {
  Bench() : LoggingWorld(kStart) {
    timing.stepTimeNumber = timing.stepSeconds = 1;
    timing.logTimeSeconds = 2;
    system.Start();
  }
  // A new Masterfile of a start entry and a ramp of `steps` 1 s steps; the time it took.
  double Compose(std::int64_t steps) {
    system.lists.list1.Clear();
    logging::EnterComposerField(system.masterfile, logging::ComposerField::StartTime, "9:00:00 AM",
                                kStart);
    system.masterfile.ActivateInitial(kStart);
    const std::int64_t end = core::TimePoint::FromLocal(kStart).WholeSeconds() + steps;
    core::LocalDateTime next = core::CivilFromSeconds(end);
    system.masterfile.nextDate = core::DaysFromCivil(next.year, next.month, next.day);
    system.masterfile.nextTime = next.hour * 3600 + next.minute * 60 + next.second;
    system.masterfile.nextValue = 1000;
    auto begin = std::chrono::steady_clock::now();
    logging::ComposeResult result = system.masterfile.ComposeMasterfile();
    auto took = std::chrono::steady_clock::now() - begin;
    if (result.added != steps) std::abort();
    return std::chrono::duration<double>(took).count();
  }
  std::string MasterPath() const { return system.directory.PathOf(logging::kMasterFile); }
};

Bench& MillionEntries() {
  static Bench* bench = [] {
    auto* made = new Bench;
    made->Compose(kMillion - 1);
    return made;
  }();
  return *bench;
}

// Entry n read the way the file format suggests: from its start, item by item.
std::string ReadFromStart(const std::string& path, std::int64_t n) {
  std::ifstream file(path, std::ios::binary);
  std::string line;
  for (std::int64_t i = 1; std::getline(file, line); ++i) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (i == n) return std::string(logging::LineItem(line)).substr(0, 6);
  }
  return {};
}

void BM_ReadMasterEntry_Indexed(benchmark::State& state) {
  Bench& bench = MillionEntries();
  bench.system.reader.ReadMasterEntry(kMillion - 1, 6);  // the index, once
  for (auto _ : state) {
    logging::MasterEntry entry = bench.system.reader.ReadMasterEntry(kMillion - 1, 6);
    benchmark::DoNotOptimize(entry);
  }
}
BENCHMARK(BM_ReadMasterEntry_Indexed)->Unit(benchmark::kMicrosecond);

void BM_ReadMasterEntry_FromStart(benchmark::State& state) {
  Bench& bench = MillionEntries();
  const std::string path = bench.MasterPath();
  std::string expected = bench.system.reader.ReadMasterEntry(kMillion - 1, 6).text;
  for (auto _ : state) {
    std::string text = ReadFromStart(path, kMillion - 1);
    if (text != expected) std::abort();
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ReadMasterEntry_FromStart)->Unit(benchmark::kMicrosecond);

// The steps of a run: entry after entry near the end of the file.
void BM_ReadMasterEntry_SuccessiveSteps(benchmark::State& state) {
  Bench& bench = MillionEntries();
  std::int64_t n = kMillion - 100000;
  for (auto _ : state) {
    logging::MasterEntry entry = bench.system.reader.ReadMasterEntry(n, 6);
    benchmark::DoNotOptimize(entry);
    if (++n > kMillion) n = kMillion - 100000;
  }
}
BENCHMARK(BM_ReadMasterEntry_SuccessiveSteps)->Unit(benchmark::kMicrosecond);

// The first step after the file changed: the index is built again up to the entry.
void BM_ReadMasterEntry_AfterAChange(benchmark::State& state) {
  Bench& bench = MillionEntries();
  for (auto _ : state) {
    bench.system.reader.Forget();
    logging::MasterEntry entry = bench.system.reader.ReadMasterEntry(kMillion - 1, 6);
    benchmark::DoNotOptimize(entry);
  }
}
BENCHMARK(BM_ReadMasterEntry_AfterAChange)->Unit(benchmark::kMicrosecond);

void BM_ComposeRamp_Million_Synced(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) state.SetIterationTime(bench.Compose(kMillion));
  state.counters["lines"] = static_cast<double>(kMillion);
}
BENCHMARK(BM_ComposeRamp_Million_Synced)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// One open, append, sync and close per line; run on a thousand lines and scaled.
void BM_ComposeRamp_LinePerOpen(benchmark::State& state) {
  Bench bench;
  constexpr int kLines = 1000;
  for (auto _ : state) {
    for (int i = 1; i <= kLines; ++i)
      if (bench.system.directory.AppendLine(logging::kMasterFile, std::to_string(i))) std::abort();
  }
  // Millions of lines an iteration, as a rate inverted: seconds per million lines.
  state.counters["seconds_per_million"] = benchmark::Counter(
      static_cast<double>(kLines) / kMillion,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComposeRamp_LinePerOpen)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LogEvent_FourFiles(benchmark::State& state) {
  Bench bench;
  bench.table.SelectLogChannel(2);
  for (int k = 0; k <= 2; ++k)
    bench.table.channels[static_cast<std::size_t>(k)].unitText = channels::UnitText::Text("243.75");
  bench.system.state.masterValueText = "245";
  core::TimePoint at = core::TimePoint::FromLocal(kStart);
  for (auto _ : state) {
    bench.system.state.nextLogTime = at;
    logging::LogEvent event = bench.system.records.WriteLogRecords(at, bench.system.state);
    if (!event.files.Ok()) std::abort();
    at = at.PlusMicros(core::TimePoint::kMicrosPerSecond);
  }
}
BENCHMARK(BM_LogEvent_FourFiles)->Unit(benchmark::kMillisecond);

}  // namespace
