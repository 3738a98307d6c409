// One input sweep of the Modbus card through libmodbus to a pymodbus server on loopback: the
// median and the worst of 1,000, beside the naive way of one request per channel (sixteen
// round trips), as a ratio. The server's own Python dominates both; what the ratio shows is the
// round trips saved.
//
// Then what a tick pays for the module (a sweep and an output write) with the exchanges on their
// thread, beside the card on the tick itself: with the module answering, and with it frozen
// (its connection open, no answer), where the card on the tick waits the response timeout.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/BackgroundCard.h"
#include "acquisition/ModbusCard.h"
#include "portio/LibModbus.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// modbus_server.py as a child process, stopped when it goes.
class Server {
 public:
  Server() {
    const fs::path portFile =
        fs::temp_directory_path() / ("tavlor-modbus-bench-" + std::to_string(getpid()));
    fs::remove(portFile);
    std::vector<std::string> arguments = {TAVLOR_PYTHON, TAVLOR_MODBUS_SERVER, "--port-file",
                                          portFile.string()};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, TAVLOR_PYTHON, nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
    for (int i = 0; i < 200 && pid_ && !fs::exists(portFile); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream in(portFile);
    in >> port_;
    fs::remove(portFile);
  }
  ~Server() {
    if (pid_ == 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  int Port() const { return port_; }
  void Freeze(bool frozen) { kill(pid_, frozen ? SIGSTOP : SIGCONT); }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
};

double Microseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::micro>(duration).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The server's endpoint; none, and the benchmark skipped, when it did not start.
std::optional<portio::ModbusEndpoint> Reach(const Server& server, int timeoutMs,
                                            benchmark::State& state) {
  if (server.Port() == 0) {
    state.SkipWithError("the pymodbus server did not start (python3-pymodbus)");
    return std::nullopt;
  }
  portio::ModbusEndpoint endpoint;
  endpoint.host = "127.0.0.1";
  endpoint.port = server.Port();
  endpoint.timeoutMs = timeoutMs;
  return endpoint;
}

void BM_ModbusSweepOverLoopback(benchmark::State& state) {
  Server server;
  const std::optional<portio::ModbusEndpoint> reached = Reach(server, 1000, state);
  if (!reached) return;
  const portio::ModbusEndpoint& endpoint = *reached;
  portio::LibModbus driver;
  acquisition::ModbusCard::Opened opened = acquisition::ModbusCard::Open(driver, endpoint);
  portio::ModbusDriver::Opened naive = driver.Connect(endpoint);
  if (!opened.card || !naive.link) {
    state.SkipWithError(opened.error.c_str());
    return;
  }
  const acquisition::CardProfile& s14 = *acquisition::FindCardProfile("S14");
  std::vector<double> sweeps;
  std::vector<double> perChannel;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(opened.card->Sweep(s14));
    const Clock::time_point swept = Clock::now();
    for (int channel = 0; channel < 16; ++channel) {
      std::uint16_t value = 0;
      benchmark::DoNotOptimize(naive.link->ReadInputRegisters(channel, {&value, 1}));
    }
    sweeps.push_back(Microseconds(swept - start));
    perChannel.push_back(Microseconds(Clock::now() - swept));
  }
  state.counters["sweep_median_us"] = Median(sweeps);
  state.counters["sweep_worst_us"] = *std::max_element(sweeps.begin(), sweeps.end());
  state.counters["naive_median_us"] = Median(perChannel);
  state.counters["naive_worst_us"] = *std::max_element(perChannel.begin(), perChannel.end());
  state.counters["naive_over_sweep"] = Median(perChannel) / Median(sweeps);
}
BENCHMARK(BM_ModbusSweepOverLoopback)->Iterations(1000)->Unit(benchmark::kMillisecond);

// One tick's calls to the card: the sweep and the law's output.
double TickMicros(acquisition::Card& card, const acquisition::CardProfile& profile, double volts) {
  const Clock::time_point start = Clock::now();
  benchmark::DoNotOptimize(card.Sweep(profile));
  card.Write(0, volts, profile);
  return Microseconds(Clock::now() - start);
}

// The tick's cost, ticks 1 ms apart, on the tick itself (range 0) or beside it (1),
// with the module answering or frozen.
void TickCost(benchmark::State& state, bool frozen) {
  Server server;
  const std::optional<portio::ModbusEndpoint> endpoint = Reach(server, 100, state);
  if (!endpoint) return;
  portio::LibModbus driver;
  acquisition::ModbusCard::Opened opened = acquisition::ModbusCard::Open(driver, *endpoint);
  if (!opened.card) {
    state.SkipWithError(opened.error.c_str());
    return;
  }
  std::unique_ptr<acquisition::Card> card = std::move(opened.card);
  if (state.range(0) == 1) card = std::make_unique<acquisition::BackgroundCard>(std::move(card));
  const acquisition::CardProfile& s14 = *acquisition::FindCardProfile("S14");
  TickMicros(*card, s14, 0);
  if (frozen) server.Freeze(true);
  std::vector<double> ticks;
  int step = 0;
  for (auto _ : state) {
    ticks.push_back(TickMicros(*card, s14, (++step % 100) * 0.01));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  state.counters["tick_median_us"] = Median(ticks);
  state.counters["tick_worst_us"] = *std::max_element(ticks.begin(), ticks.end());
  if (frozen) server.Freeze(false);
}

void BM_ModbusTickAnswering(benchmark::State& state) { TickCost(state, false); }
void BM_ModbusTickModuleFrozen(benchmark::State& state) { TickCost(state, true); }
BENCHMARK(BM_ModbusTickAnswering)->Arg(0)->Arg(1)->Iterations(1000)->Unit(benchmark::kMillisecond);
// On the tick each sweep waits 100 ms: a few are enough to show it.
BENCHMARK(BM_ModbusTickModuleFrozen)->Arg(0)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModbusTickModuleFrozen)->Arg(1)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace
