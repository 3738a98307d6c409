// A simulated week of logging on the virtual clock, through the whole headless program on the
// simulated vessel: one-minute steps and 2 s steps. Reports the wall time of each simulated day
// and the resident memory after day 1 and day 7; both should stay flat over the week.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "tools/ScriptRunner.h"

namespace {

double ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// A log base in memory where the system has one: the week writes and syncs many lines.
std::string TemporaryBase() {
  const std::filesystem::path root =
      std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  std::string pattern = (root / "tavlor-soak-XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// A Masterfile from 12:00:10 over the whole week, one entry a step, and the logger started.
std::string WeekScenario(int stepSeconds) {
  return "clock 1/1/2027 12:00:00\n"
         "start\n"
         "type Tavlor1.Text2 \"12:00:10 PM\"\nleave Tavlor1.Text2\n"
         "type Tavlor1.Text3 20\nleave Tavlor1.Text3\n"
         "type Tavlor1.Text4 " +
         std::to_string(stepSeconds) +
         "\n"
         "click Tavlor1.Label76\n"
         "type Tavlor1.Text10 1/8/2027\nleave Tavlor1.Text10\n"
         "type Tavlor1.Text11 \"12:00:10 PM\"\nleave Tavlor1.Text11\n"
         "type Tavlor1.Text12 80\nclick Tavlor1.Label62\n"
         "click Tavlor1.Label30\n"
         "menu Tavlor1.Start_logger\n";
}

void BM_SimulatedWeek(benchmark::State& state) {
  const int stepSeconds = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const std::string base = TemporaryBase();
    std::ostringstream out;
    tools::ScriptRunner runner(base, out);
    runner.Run(WeekScenario(stepSeconds));
    double slowest = 0, fastest = 1e300, rssDay1 = 0;
    for (int day = 1; day <= 7; ++day) {
      const auto start = std::chrono::steady_clock::now();
      runner.Run("run 1d\n");
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.counters["day" + std::to_string(day) + "_s"] = seconds;
      slowest = std::max(slowest, seconds);
      fastest = std::min(fastest, seconds);
      if (day == 1) rssDay1 = ResidentMegabytes();
    }
    state.counters["rss_day1_MB"] = rssDay1;
    state.counters["rss_day7_MB"] = ResidentMegabytes();
    state.counters["slowest_over_fastest_day"] = slowest / fastest;
    if (out.str().find("expected") != std::string::npos) state.SkipWithError(out.str().c_str());
    std::filesystem::remove_all(base);
  }
}
BENCHMARK(BM_SimulatedWeek)
    ->ArgName("step_s")
    ->Arg(60)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
