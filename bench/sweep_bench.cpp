// One full input sweep through PortIo, on the simulated card and on a bus that does nothing:
// the software cost per port access, to be compared with the ~1 us of an ISA access. Beside
// it, one sweep through the Comedi card on its test device, with the system calls it makes.

#include <benchmark/benchmark.h>

#include "acquisition/ComediCard.h"
#include "acquisition/InputSweep.h"
#include "portio/FakeComedi.h"
#include "portio/SimulatedCard.h"

namespace {

constexpr const char* kTypes[] = {"S8", "12", "S12", "S14"};

// Counts the accesses so the per-access figure is exact for every card type.
class CountingPortIo : public portio::PortIo {
 public:
  explicit CountingPortIo(portio::PortIo& inner) : inner_(inner) {}
  int Aginp(std::int16_t port) override {
    ++accesses;
    return inner_.Aginp(port);
  }
  void agOutp(std::int16_t port, int value) override {
    ++accesses;
    inner_.agOutp(port, value);
  }
  std::int64_t accesses = 0;

 private:
  portio::PortIo& inner_;
};

void Sweep(benchmark::State& state, portio::PortIo& bus, const char* type) {
  CountingPortIo counting(bus);
  acquisition::CardModel card;
  card.cardType = type;
  for (auto _ : state) benchmark::DoNotOptimize(acquisition::ScanInputs(counting, card));
  state.SetItemsProcessed(counting.accesses);
  // Seconds per access (printed with its SI prefix, e.g. 9n).
  state.counters["per_access"] =
      benchmark::Counter(static_cast<double>(counting.accesses),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SweepSimulatedCard(benchmark::State& state) {
  const char* type = kTypes[state.range(0)];
  std::int64_t now = 0;
  portio::SimulatedCard simulated(type, [&now] { return now += 1000; });
  simulated.AttachVessel();
  Sweep(state, simulated, type);
  state.SetLabel(type);
}
BENCHMARK(BM_SweepSimulatedCard)->DenseRange(0, 3);

void BM_SweepNoOpPort(benchmark::State& state) {
  const char* type = kTypes[state.range(0)];
  portio::NullPortIo bus;
  Sweep(state, bus, type);
  state.SetLabel(type);
}
BENCHMARK(BM_SweepNoOpPort)->DenseRange(0, 3);

// Sixteen inputs, calibrated: a real board's sweep is this plus one ioctl (the instruction list
// with a select, a settling wait and a read per channel).
void BM_SweepComediTestDevice(benchmark::State& state) {
  portio::FakeComedi::Board board;
  board.softCalibrated = true;
  portio::FakeComedi device(board);
  acquisition::ComediCard::Opened opened = acquisition::ComediCard::Open(device, board.path);
  if (!opened.card) {
    state.SkipWithError(opened.error.c_str());
    return;
  }
  device.inputVolts.fill(4.2);
  acquisition::CardModel model;
  model.LoadCardProfile();
  const long before = device.calls;
  for (auto _ : state) benchmark::DoNotOptimize(opened.card->Sweep(model.profile));
  state.counters["syscalls_per_sweep"] = benchmark::Counter(
      static_cast<double>(device.calls - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SweepComediTestDevice);

}  // namespace
