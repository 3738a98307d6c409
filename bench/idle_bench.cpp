// The idle program on screen as an operator leaves it running: `tavlor` on the simulated card
// under Xvfb, the link on with a setpoint above the vessel's temperature, so that the output, its
// label and its field change on every tick, at a sampling period of 0.2 s and of 1 s. Reports the
// CPU time of all the process's threads (the first field of each /proc/PID/task/*/schedstat) in
// per cent of one core: the median of one-minute windows, after a minute's warm-up; and the
// resident memory (VmRSS, MiB) at the warm-up's end.
//
// Beside it, in the same windows, idle_floor: one Qt label whose number changes at the same
// period, the least a window showing a reading costs on this machine as it is loaded now. The
// machine's load moves both: with every core busy the figures fall by a fifth or more.
//
// --tavlor PATH runs a second build beside this one, at the same time, each on a display of its
// own, so that both see the same load; then the ratio of the medians (this build over PATH).
// --windows N, --window-s S, --warmup-s S and --setpoint VALUE|start (or TAVLOR_IDLE_WINDOWS,
// TAVLOR_IDLE_WINDOW_S, TAVLOR_IDLE_WARMUP_S, TAVLOR_IDLE_SETPOINT) set the windows, the warm-up
// and the setpoint: 3, 60, 60 and 30 unless given; "start" keeps the start setpoint, below the
// vessel's temperature, where the law holds the output at 0 V and its label stays as it is.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "windows/Tavlor1.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
  int windows = 3;
  double windowSeconds = 60;
  double warmupSeconds = 60;
  std::string other;  // a second tavlor, run beside this build's
  // What is typed into the setpoint field: above the vessel's temperature the law moves the
  // output on every tick; "start" leaves the start value, below it, where the output stays at 0 V.
  std::string setpoint = "30";
};

Settings& TheSettings() {
  static Settings settings;
  return settings;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The file descriptor a child finds the write end of its report pipe on (Xvfb's -displayfd).
constexpr int kReportFd = 9;

// Starts `arguments` (found on the PATH) with `environment` added to ours; its id, or -1.
pid_t Spawn(std::vector<std::string> arguments, std::vector<std::string> environment,
            const posix_spawn_file_actions_t& actions) {
  for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
  std::vector<char*> argv, envp;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  return posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}

// A process started with `environment` added to ours, its output into `logPath`; ended and
// waited for when the object goes.
class Child {
 public:
  Child(std::vector<std::string> arguments, const std::vector<std::string>& environment,
        const std::string& logPath, int reportFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (reportFd >= 0) posix_spawn_file_actions_adddup2(&actions, reportFd, kReportFd);
    pid_ = Spawn(std::move(arguments), environment, actions);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (!Running()) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 50 && Running(); ++i) Sleep(0.1);
    if (Running()) ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running() {
    if (pid_ <= 0 || ended_) return false;
    ended_ = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
    return !ended_;
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

// Runs `arguments` to its end; its standard output, or nothing when it failed.
std::optional<std::string> Output(std::vector<std::string> arguments,
                                  const std::vector<std::string>& environment) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const pid_t pid = Spawn(std::move(arguments), environment, actions);
  const bool spawned = pid > 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; spawned && (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe[0]);
  int status = -1;
  if (spawned) ::waitpid(pid, &status, 0);
  if (!spawned || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

// Twips to pixels at 96 dpi, as the windows are laid out.
int Pixels(int twips) { return (twips + forms::kTwipsPerPixel / 2) / forms::kTwipsPerPixel; }

// Xvfb on a display it chooses itself, its screen kept in a file (XWD) that is read back here.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& directory) : frameFile_(directory + "/Xvfb_screen0") {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return;
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(kReportFd), "-screen", "0",
                                 "1920x1080x24", "-nolisten", "tcp", "-fbdir", directory},
        std::vector<std::string>{}, directory + "/xvfb.log", pipe[1]);
    ::close(pipe[1]);
    pollfd ready{pipe[0], POLLIN, 0};
    char number[16] = {};
    if (::poll(&ready, 1, 10000) == 1 && ::read(pipe[0], number, sizeof number - 1) > 0)
      name_ = ":" + std::to_string(std::atoi(number));
    ::close(pipe[0]);
  }

  const std::string& Name() const { return name_; }  // empty when Xvfb did not start
  std::vector<std::string> Environment() const { return {"DISPLAY=" + name_}; }

  // The pixels of `box` on the screen as it is now.
  std::vector<std::uint32_t> Pixels(const Box& box) const {
    std::ifstream file(frameFile_, std::ios::binary);
    std::array<unsigned char, 100> header{};
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size())) return {};
    auto field = [&header](int index) {
      const unsigned char* p = header.data() + 4 * index;
      return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
             p[3];
    };
    const std::uint32_t headerSize = field(0), bitsPerPixel = field(11), bytesPerLine = field(12),
                        colours = field(19);
    if (bitsPerPixel != 32) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(box.width) * box.height);
    for (int row = 0; row < box.height; ++row) {
      file.seekg(headerSize + colours * 12 + (box.y + row) * std::streamoff{bytesPerLine} +
                 box.x * 4);
      file.read(reinterpret_cast<char*>(pixels.data() + row * box.width), box.width * 4);
    }
    return file ? pixels : std::vector<std::uint32_t>{};
  }

 private:
  std::string frameFile_;
  std::unique_ptr<Child> server_;
  std::string name_;
};

// The CPU time of every thread of a process so far, and how often they were run.
struct CpuSample {
  double seconds = 0;
  double runs = 0;
  int threads = 0;
};

CpuSample SampleCpu(pid_t pid) {
  CpuSample sample;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    double nanoseconds = 0, waited = 0, runs = 0;
    if (!(schedstat >> nanoseconds >> waited >> runs)) continue;
    sample.seconds += nanoseconds / 1e9;
    sample.runs += runs;
    ++sample.threads;
  }
  return sample;
}

// What the process holds in memory now (VmRSS), in KiB; 0 when it cannot be read.
double ResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6);
  return 0;
}

// A program on a display of its own, in a directory of its own that goes with it.
class OnScreen {
 public:
  OnScreen() : directory_(MakeDirectory()), display_(directory_) {
    if (display_.Name().empty())
      error_ = "Xvfb did not start (TAVLOR_NEED_DISPLAY=1 scripts/deps.sh installs it)";
  }
  virtual ~OnScreen() {
    program_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  OnScreen(const OnScreen&) = delete;
  OnScreen& operator=(const OnScreen&) = delete;

  const std::string& Error() const { return error_; }
  bool Running() { return program_ && program_->Running(); }
  CpuSample Cpu() const { return SampleCpu(program_->Pid()); }
  double ResidentMebibytes() const { return ResidentKilobytes(program_->Pid()) / 1024.0; }

 protected:
  void Start(std::vector<std::string> arguments) {
    program_ = std::make_unique<Child>(std::move(arguments), display_.Environment(),
                                       directory_ + "/program.log");
  }

  std::optional<std::string> X(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    return Output(std::move(arguments), display_.Environment());
  }

  // The first visible window whose name matches `pattern`, once it shows.
  std::string WaitForWindow(const std::string& pattern) const {
    for (const auto until = Clock::now() + std::chrono::seconds(60); Clock::now() < until;) {
      if (const auto found = X({"search", "--onlyvisible", "--name", pattern}); found) {
        std::istringstream ids(*found);
        std::string id;
        if (ids >> id) return id;
      }
      Sleep(0.1);
    }
    return {};
  }

  std::string directory_;
  VirtualDisplay display_;
  std::string error_;

 private:
  static std::string MakeDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavlor-idle-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
  }

  std::unique_ptr<Child> program_;
};

// The least a Qt window showing a changing reading costs on this machine: idle_floor.
class FloorOnScreen : public OnScreen {
 public:
  explicit FloorOnScreen(int periodMilliseconds) {
    if (!error_.empty()) return;
    Start({TAVLOR_IDLE_FLOOR, std::to_string(periodMilliseconds)});
    if (WaitForWindow("^Idle floor$").empty()) error_ = "idle_floor did not show its window";
  }
};

// tavlor on screen, started and set up as an operator would: the start-up notice answered, the
// period typed in, the link switched on and the setpoint typed in; checked on the screen's pixels.
class ProgramOnScreen : public OnScreen {
 public:
  ProgramOnScreen(const std::string& binary, int periodMilliseconds) {
    if (!error_.empty()) return;
    std::filesystem::create_directories(directory_ + "/base");
    Start({binary, "--log-base", directory_ + "/base"});
    error_ = SetUp(periodMilliseconds);
    if (!error_.empty()) error_ = binary + ": " + error_ + LastWords();
  }
  // Whether the output's label changed while the program was checked.
  bool OutputMoves() const { return outputMoves_; }

 private:
  // The last line the program wrote, if any, to go with an error.
  std::string LastWords() const {
    std::ifstream log(directory_ + "/program.log");
    std::string line, last;
    while (std::getline(log, line))
      if (!line.empty()) last = line;
    return last.empty() ? std::string() : " (it said: " + last + ")";
  }

  std::optional<Box> WindowBox(const std::string& window) const {
    const auto shell = X({"getwindowgeometry", "--shell", window});
    if (!shell) return std::nullopt;
    Box box;
    std::istringstream lines(*shell);
    for (std::string line; std::getline(lines, line);) {
      const auto value = [&line](const char* key) {
        return line.rfind(key, 0) == 0 ? std::atoi(line.c_str() + std::strlen(key)) : -1;
      };
      if (int v = value("X="); v >= 0) box.x = v;
      if (int v = value("Y="); v >= 0) box.y = v;
      if (int v = value("WIDTH="); v >= 0) box.width = v;
      if (int v = value("HEIGHT="); v >= 0) box.height = v;
    }
    return box;
  }

  // A control's box on the screen, from the form's layout (twips) and where the window stands:
  // the menu bar lies above the form's client area.
  Box ScreenBox(const forms::Control& control) const {
    const forms::Geometry& place = control.Geometry();
    return {window_.x + Pixels(place.left), window_.y + menuBar_ + Pixels(place.top),
            Pixels(place.width), Pixels(place.height)};
  }

  bool Click(const forms::Control& control) const {
    const Box box = ScreenBox(control);
    return X({"mousemove", std::to_string(box.x + box.width / 2),
              std::to_string(box.y + box.height / 2), "click", "1"})
        .has_value();
  }

  // Types `text` over a field's whole text and leaves the field with Tab.
  bool Type(const forms::Control& field, const std::string& text) const {
    if (!Click(field)) return false;
    Sleep(0.2);
    return X({"key", "ctrl+a"}) && X({"type", text}) && X({"key", "Tab"});
  }

  // Whether `control` shows other pixels than `before` within `seconds`.
  bool ChangesWithin(const forms::Control& control, const std::vector<std::uint32_t>& before,
                     double seconds) const {
    for (const auto until = Clock::now() + std::chrono::duration<double>(seconds);
         Clock::now() < until; Sleep(0.05))
      if (display_.Pixels(ScreenBox(control)) != before) return true;
    return false;
  }

  // How often each of `controls` changed its pixels within `seconds`, looked at every 20 ms.
  std::vector<int> Changes(const std::vector<const forms::Control*>& controls,
                           double seconds) const {
    std::vector<std::vector<std::uint32_t>> last;
    for (const forms::Control* control : controls)
      last.push_back(display_.Pixels(ScreenBox(*control)));
    std::vector<int> changes(controls.size());
    for (const auto until = Clock::now() + std::chrono::duration<double>(seconds);
         Clock::now() < until;) {
      Sleep(0.02);
      for (std::size_t i = 0; i < controls.size(); ++i) {
        std::vector<std::uint32_t> now = display_.Pixels(ScreenBox(*controls[i]));
        if (now != last[i]) ++changes[i];
        last[i] = std::move(now);
      }
    }
    return changes;
  }

  std::string SetUp(int periodMilliseconds) {
    // The start-up notice, answered with Enter.
    if (WaitForWindow("^Tavlor$").empty()) return "the start-up notice did not show";
    Sleep(0.5);
    if (!X({"key", "Return"})) return "xdotool failed (TAVLOR_NEED_DISPLAY=1 scripts/deps.sh)";
    const std::string main = WaitForWindow("^Morlund Service");
    if (main.empty()) return "the main window did not show";
    Sleep(1);
    const std::optional<Box> window = WindowBox(main);
    if (!window) return "the main window has no geometry";
    window_ = *window;
    menuBar_ = window_.height - Pixels(form_.Geometry().height);
    // A period below the shortest is taken as the shortest, 0.2 s.
    if (periodMilliseconds != 1000 && !Type(form_.Text63, "0")) return "typing the period failed";
    const std::vector<std::uint32_t> linkOff = display_.Pixels(ScreenBox(form_.Label54));
    if (!Click(form_.Label54)) return "clicking the link failed";
    if (!ChangesWithin(form_.Label54, linkOff, 5)) return "the link did not switch on";
    const std::string& setpoint = TheSettings().setpoint;
    if (setpoint != "start" && !Type(form_.Text8, setpoint)) return "typing the setpoint failed";
    // The pointer off the window, where it asks for no help text.
    X({"mousemove", std::to_string(window_.x + window_.width + 50),
       std::to_string(window_.y + window_.height + 50)});
    // Channel 0's reading changes on (nearly) every tick: about 15 times in 3 s at 0.2 s, 3 at
    // 1 s; the output's label with it unless the law holds the output at a limit.
    const std::vector<int> changes = Changes({form_.voltsLabel[0], &form_.Label46}, 3);
    const bool fast = periodMilliseconds < 1000;
    if (fast ? changes[0] < 8 : changes[0] < 1 || changes[0] > 5)
      return "channel 0's reading changed " + std::to_string(changes[0]) + " times in 3 s";
    outputMoves_ = changes[1] > 0;
    return {};
  }

  windows::Tavlor1 form_;  // where the controls stand
  Box window_;
  int menuBar_ = 0;
  bool outputMoves_ = false;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double LoadAverage() {
  std::ifstream loadavg("/proc/loadavg");
  double load = 0;
  loadavg >> load;
  return load;
}

// Per cent of one core in each window, for each program, measured over the same windows; the
// first program's runs per second and threads.
std::vector<std::vector<double>> MeasureWindows(const std::vector<OnScreen*>& programs,
                                                double& runsPerSecond, int& threads) {
  const Settings& settings = TheSettings();
  std::vector<std::vector<double>> percents(programs.size());
  double runs = 0;
  for (int window = 0; window < settings.windows; ++window) {
    std::vector<CpuSample> before;
    for (OnScreen* program : programs) before.push_back(program->Cpu());
    const auto start = Clock::now();
    Sleep(settings.windowSeconds);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    for (std::size_t i = 0; i < programs.size(); ++i) {
      const CpuSample after = programs[i]->Cpu();
      percents[i].push_back(100 * (after.seconds - before[i].seconds) / elapsed);
      if (i == 0) {
        runs += (after.runs - before[i].runs) / elapsed;
        threads = after.threads;
      }
    }
  }
  runsPerSecond = runs / std::max(1, settings.windows);
  return percents;
}

std::string Percent(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f %%", value);
  return text;
}

void BM_IdleOnScreen(benchmark::State& state) {
  const Settings& settings = TheSettings();
  const int period = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const double loadBefore = LoadAverage();
    // All set up before any is measured, so that their windows are the same minutes: this
    // build's tavlor, the floor, and the other tavlor if asked for.
    auto ours = std::make_unique<ProgramOnScreen>(TAVLOR_IDLE_BINARY, period);
    auto floor = std::make_unique<FloorOnScreen>(period);
    std::unique_ptr<ProgramOnScreen> other;
    if (!settings.other.empty()) other = std::make_unique<ProgramOnScreen>(settings.other, period);
    std::vector<OnScreen*> programs{ours.get(), floor.get()};
    if (other) programs.push_back(other.get());
    for (OnScreen* program : programs)
      if (!program->Error().empty()) {
        state.SkipWithError(program->Error().c_str());
        return;
      }
    Sleep(settings.warmupSeconds);
    // Memory as it stands after the warm-up, before the windows are measured.
    std::vector<double> resident;
    for (OnScreen* program : programs) resident.push_back(program->ResidentMebibytes());
    double runs = 0;
    int threads = 0;
    const std::vector<std::vector<double>> percents = MeasureWindows(programs, runs, threads);
    for (OnScreen* program : programs)
      if (!program->Running()) {
        state.SkipWithError("a program ended while it was measured");
        return;
      }
    const double median = Median(percents[0]);
    const double floorMedian = Median(percents[1]);
    state.counters["cpu_pct"] = median;
    state.counters["cpu_pct_min"] = *std::min_element(percents[0].begin(), percents[0].end());
    state.counters["cpu_pct_max"] = *std::max_element(percents[0].begin(), percents[0].end());
    state.counters["floor_cpu_pct"] = floorMedian;
    state.counters["rss_mib"] = resident[0];
    state.counters["floor_rss_mib"] = resident[1];
    state.counters["output_moves"] = ours->OutputMoves();
    state.counters["runs_per_s"] = runs;
    state.counters["threads"] = threads;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = LoadAverage();
    std::string label = std::to_string(settings.windows) + " x " +
                        std::to_string(static_cast<int>(settings.windowSeconds)) +
                        " s: " + Percent(median) + ", floor " + Percent(floorMedian);
    if (other) {
      const double theirs = Median(percents[2]);
      const double ratio = theirs > 0 ? median / theirs : 0;
      state.counters["other_cpu_pct"] = theirs;
      state.counters["ratio"] = ratio;
      state.counters["other_rss_mib"] = resident[2];
      state.counters["rss_ratio"] = resident[2] > 0 ? resident[0] / resident[2] : 0;
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", ratio);
      label += ", other " + Percent(theirs) + ", ratio " + text;
    }
    state.SetLabel(label);
  }
}
BENCHMARK(BM_IdleOnScreen)
    ->ArgName("period_ms")
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Takes this benchmark's own options out of the command line; false on a bad one.
bool TakeOptions(int& argc, char** argv) {
  Settings& settings = TheSettings();
  if (const char* value = std::getenv("TAVLOR_IDLE_WINDOWS")) settings.windows = std::atoi(value);
  if (const char* value = std::getenv("TAVLOR_IDLE_WINDOW_S"))
    settings.windowSeconds = std::atof(value);
  if (const char* value = std::getenv("TAVLOR_IDLE_WARMUP_S"))
    settings.warmupSeconds = std::atof(value);
  if (const char* value = std::getenv("TAVLOR_IDLE_SETPOINT")) settings.setpoint = value;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool takesValue = option == "--tavlor" || option == "--windows" ||
                            option == "--window-s" || option == "--warmup-s" ||
                            option == "--setpoint";
    if (!takesValue) {
      argv[kept++] = argv[i];
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (option == "--tavlor") settings.other = value;
    if (option == "--windows") settings.windows = std::atoi(value);
    if (option == "--window-s") settings.windowSeconds = std::atof(value);
    if (option == "--warmup-s") settings.warmupSeconds = std::atof(value);
    if (option == "--setpoint") settings.setpoint = value;
  }
  argc = kept;
  argv[argc] = nullptr;
  return settings.windows >= 1 && settings.windowSeconds > 0 && settings.warmupSeconds >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!TakeOptions(argc, argv)) {
    std::fprintf(stderr,
                 "usage: idle_bench [--tavlor PATH] [--windows N] [--window-s S] [--warmup-s S] "
                 "[--setpoint VALUE|start] [benchmark options]\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
