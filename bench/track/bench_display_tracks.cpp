// The tracks on every display: headless, the window (under an Xvfb server of its own) and the
// terminal (a pseudo-terminal this program reads). Each run is the whole program in a process of
// its own, driven by a display that wraps the real one: it types the keys, measures over a span
// of wall time, then leaves.
// - Fast-track steps per second at --fast-pace=max, for the text track with one satellite and
//   the graphics track with one and eight on the small map, the large map and the globe (the
//   track's key polls counted: one a step). Beside each: the ratio to the maths alone (the same
//   satellites observed step after step, nothing drawn), measured in the same round.
// - The real-time tracks' share of one core (the process's CPU time over the span), in the
//   window beside the terminal.
// Usage: bench_display_tracks [ROUNDS] [SECONDS] [REAL-TIME SECONDS]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "core/record_codec.h"
#include "observation/observation.h"
#include "orbit/time_record.h"
#include "platform/display/headless.h"
#include "support/records.h"
#include "support/xvfb_server.h"  // last: Xlib's macros
#include "track/track.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;
using orb::platform::Display;
using orb::platform::Frame;
using orb::platform::KeyQueue;

struct Layout {
  const char* name;
  bool graphics;
  const char* keys;  // after the graphics track's start: the layout's key
};
constexpr Layout kLayouts[] = {
    {"text track", false, ""},
    {"small map", true, ""},
    {"large map", true, "Alt+F7"},
    {"globe", true, "Ctrl+F7"},
};

enum class Device { kHeadless, kWindow, kTerminal };
constexpr const char* kDeviceNames[] = {"headless", "window", "terminal"};

// Drives a run: the keys of the script arrive one token at a time whenever the program looks
// for input and none is waiting; once the last (F2, fast time) is read the span begins at the
// next poll, and when it is over the keys that leave the track and quit follow. The real device
// (none for headless) is presented to and polled as the program would, its own keys dropped.
class DrivenDisplay final : public Display {
 public:
  // real_time: the span measures the CPU time taken (a share of one core), else the steps.
  DrivenDisplay(std::unique_ptr<Display> device, orb::platform::Platform& platform,
                std::vector<orb::platform::ScriptToken> to_track,
                std::vector<orb::platform::ScriptToken> to_quit, double span_seconds,
                bool real_time)
      : real_time_(real_time),
        device_(std::move(device)),
        platform_(platform),
        script_(to_track.begin(), to_track.end()),
        to_quit_(std::move(to_quit)),
        span_(span_seconds) {}

  bool Start(std::string& reason) override { return !device_ || device_->Start(reason); }
  void Present(const Frame& frame) override {
    if (device_) device_->Present(frame);
  }
  void PollInput(const Frame& current, KeyQueue& keys) override {
    if (device_) {
      device_->PollInput(current, dropped_);
      dropped_.Clear();
    }
    if (state_ == State::kToTrack && script_.empty()) {
      state_ = State::kSpan;
      start_calls_ = platform_.KeyPressedCalls();
      start_cpu_ = CpuSeconds();
      start_ = SteadyClock::now();
    } else if (state_ == State::kSpan) {
      const double seconds = std::chrono::duration<double>(SteadyClock::now() - start_).count();
      if (seconds >= span_) {
        figure_ = real_time_
                      ? (CpuSeconds() - start_cpu_) / seconds
                      : static_cast<double>(platform_.KeyPressedCalls() - start_calls_) / seconds;
        state_ = State::kQuitting;
        script_.assign(to_quit_.begin(), to_quit_.end());
      }
    }
    if (keys.Empty() && state_ != State::kSpan) Next(keys);
  }
  void WaitInput(const Frame& current, KeyQueue& keys) override {
    if (device_) {
      device_->PollInput(current, dropped_);
      dropped_.Clear();
    }
    while (keys.Empty()) {
      if (script_.empty()) throw orb::platform::ProgramExit{3, false};
      Next(keys);
    }
  }
  void Idle() override {
    if (device_) device_->Idle();
  }
  void IdleFor(int longest_ms) override {
    if (device_) device_->IdleFor(longest_ms);
  }
  bool PollsAreTicks() const override { return !device_; }
  void Stop(const Frame& last, bool keep_text) override {
    if (device_) device_->Stop(last, keep_text);
  }
  // Steps a second, or the share of one core.
  double Figure() const { return figure_; }

 private:
  static double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  void Next(KeyQueue& keys) {
    while (!script_.empty() && keys.Empty()) {
      for (std::uint8_t b : script_.front().keys) keys.PushChar(b);
      script_.pop_front();
    }
  }
  enum class State { kToTrack, kSpan, kQuitting };
  bool real_time_ = false;
  std::unique_ptr<Display> device_;
  orb::platform::Platform& platform_;
  std::deque<orb::platform::ScriptToken> script_;
  std::vector<orb::platform::ScriptToken> to_quit_;
  double span_;
  State state_ = State::kToTrack;
  std::uint64_t start_calls_ = 0;
  double start_cpu_ = 0;
  SteadyClock::time_point start_{};
  double figure_ = 0;
  KeyQueue dropped_;
};

std::vector<orb::platform::ScriptToken> Tokens(const std::string& script) {
  std::vector<orb::platform::ScriptToken> tokens;
  std::string error;
  if (!orb::platform::ParseKeyScript(script, tokens, error)) {
    std::fprintf(stderr, "bad script: %s\n", error.c_str());
    std::exit(1);
  }
  return tokens;
}

std::vector<orb::core::ObjectRecord> Satellites(int count) {
  std::vector<orb::core::ObjectRecord> satellites;
  for (int i = 0; i < count; ++i) {
    orb::core::ObjectRecord s = orb::testing::LowOrbit("SAT" + std::to_string(i + 1));
    s.mean_anomaly_deg = 45.0 * i;
    s.right_ascension_deg = 20.0 * i;
    satellites.push_back(s);
  }
  return satellites;
}

// The maps, globes and help of the ready directory, and the catalogues with `count` satellites,
// all of them the graphics track's defaults; every satellite always in view (minimum elevation
// -90), so every field changes at every step.
void PrepareDirectory(const fs::path& dir, int count) {
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(ORB21_READY_DIR)) {
    if (entry.is_regular_file() && entry.path().filename() != "orb21") {
      fs::copy_file(entry.path(), dir / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
    }
  }
  const auto previous = fs::current_path();
  fs::current_path(dir);
  const std::vector<orb::core::ObjectRecord> satellites = Satellites(count);
  orb::core::SystemDefaults defaults = orb::core::FactorySystemDefaults();
  for (std::size_t i = 0; i < satellites.size(); ++i)
    defaults.default_satellites[i] = satellites[i].name;
  for (std::size_t i = satellites.size(); i < 8; ++i) defaults.default_satellites[i].clear();
  orb::testing::WriteCatalogues(satellites, {orb::testing::Site("HOME", 0.1, 51.5, 0, -90, 20)});
  orb::testing::WriteSettings(defaults);
  fs::current_path(previous);
}

// One run in a process of its own; steps a second, or 0 when the run failed.
double RunOnce(Device device, const Layout& layout, const fs::path& dir,
               const std::string& x_display, double span, bool real_time = false) {
  int result_pipe[2];
  if (pipe(result_pipe) != 0) return 0;
  int master = -1;
  pid_t pid = -1;
  if (device == Device::kTerminal) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid = forkpty(&master, nullptr, nullptr, &size);
  } else {
    pid = fork();
  }
  if (pid < 0) return 0;
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(result_pipe[0]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (device == Device::kWindow) {
      setenv("DISPLAY", x_display.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
    }
    if (device == Device::kTerminal) setenv("TERM", "xterm-256color", 1);
    if (device != Device::kTerminal) {
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
    }
    std::string to_track = layout.graphics
                               ? std::string("\"t\" Enter Enter Enter Enter Enter ") + layout.keys
                               : "\"t\" Down Enter Enter Enter Enter";
    if (!real_time) to_track += " F2";
    double steps_per_second = 0;
    {
      orb::app::Program program;
      DrivenDisplay* driver = nullptr;
      program.wrap_display = [&](std::unique_ptr<Display> chosen) -> std::unique_ptr<Display> {
        auto driven = std::make_unique<DrivenDisplay>(
            device == Device::kHeadless ? nullptr : std::move(chosen), program.platform,
            Tokens(to_track), Tokens("Esc Esc \"q\""), span, real_time);
        driver = driven.get();
        return driven;
      };
      const char* display_option = device == Device::kHeadless ? "--display=headless"
                                   : device == Device::kWindow ? "--display=window"
                                                               : "--display=terminal";
      program.Run({display_option, "--fast-pace=max", "--snap-dir=."});
      if (driver) steps_per_second = driver->Figure();
    }
    [[maybe_unused]] const ssize_t n =
        write(result_pipe[1], &steps_per_second, sizeof steps_per_second);
    _exit(0);
  }
  close(result_pipe[1]);
  // The terminal's output is read and dropped, as a fast terminal would take it.
  double steps_per_second = 0;
  const auto deadline = SteadyClock::now() + std::chrono::seconds(30 + static_cast<int>(span));
  for (;;) {
    pollfd fds[2] = {{result_pipe[0], POLLIN, 0}, {master, POLLIN, 0}};
    const int ready = ::poll(fds, master >= 0 ? 2 : 1, 100);
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP))) {
      if (read(result_pipe[0], &steps_per_second, sizeof steps_per_second) !=
          static_cast<ssize_t>(sizeof steps_per_second)) {
        steps_per_second = 0;
      }
      break;
    }
    if (master >= 0 && ready > 0 && (fds[1].revents & POLLIN)) {
      char buffer[65536];
      if (read(master, buffer, sizeof buffer) <= 0) break;
    }
    if (SteadyClock::now() > deadline) break;
  }
  close(result_pipe[0]);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  if (master >= 0) close(master);
  return steps_per_second;
}

// Steps a second of the maths alone: the satellites observed at one-second steps.
double MathsAlone(int count, double seconds) {
  const std::vector<orb::core::ObjectRecord> records = Satellites(count);
  std::vector<orb::orbit::WorkingSatellite> satellites;
  for (const auto& r : records) satellites.push_back(orb::track::WorkingCopy(r));
  const orb::orbit::WorkingObserver observer =
      orb::track::WorkingCopy(orb::testing::Site("HOME", 0.1, 51.5, 0, -90, 20));
  orb::orbit::TimeRecord time;
  time.year = 2027;
  time.day = 1.0;
  std::vector<orb::observation::ObservationTrack> tracks(satellites.size());
  std::vector<orb::observation::Observation> observations(satellites.size());
  for (std::size_t i = 0; i < satellites.size(); ++i) {
    orb::observation::BeginObservation(satellites[i], observer, time, orb::orbit::TimeBase::kUtc,
                                       tracks[i]);
  }
  std::int64_t steps = 0;
  const auto start = SteadyClock::now();
  double elapsed = 0;
  while (elapsed < seconds) {
    for (int k = 0; k < 256; ++k, ++steps) {
      time.day = time.day.ToDouble() + orb::orbit::kDaysPerWholeSecond;
      orb::orbit::NormaliseTime(time);
      for (std::size_t i = 0; i < satellites.size(); ++i) {
        orb::observation::Observe(tracks[i], satellites[i], observer, time,
                                  orb::orbit::TimeBase::kUtc, observations[i]);
      }
    }
    elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
  }
  return static_cast<double>(steps) / elapsed;
}

struct Figures {
  std::vector<double> values;
  void Add(double v) { values.push_back(v); }
  double Median() const {
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  }
  double Min() const {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
  }
  double Max() const {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
  }
};

std::string Rate(double steps_per_second) {
  char text[32];
  if (steps_per_second >= 1e6)
    std::snprintf(text, sizeof text, "%.2fM", steps_per_second / 1e6);
  else
    std::snprintf(text, sizeof text, "%.1fk", steps_per_second / 1e3);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const double span = argc > 2 ? std::max(0.2, std::atof(argv[2])) : 1.0;
  const double real_time_span = argc > 3 ? std::atof(argv[3]) : 5.0;
  const fs::path scratch =
      fs::temp_directory_path() / ("orb21_bench_fast_" + std::to_string(getpid()));
  std::unique_ptr<orb::testing::XvfbServer> server;
  std::string x_display;
  if (orb::testing::OnPath("Xvfb")) {
    server = std::make_unique<orb::testing::XvfbServer>();
    if (server->Up()) x_display = server->Name();
  }
  struct Row {
    const Layout* layout;
    int satellites;
    Figures maths;
    Figures by_device[3];
    Figures ratio[3];  // maths / device, pair by pair
  };
  std::vector<Row> rows;
  for (const Layout& layout : kLayouts) {
    for (int count : {1, 8}) {
      if (!layout.graphics && count != 1) continue;
      rows.push_back({&layout, count, {}, {}, {}});
    }
  }
  for (const int count : {1, 8}) PrepareDirectory(scratch / std::to_string(count), count);
  for (int round = 0; round < rounds; ++round) {
    for (Row& row : rows) {
      const double maths = MathsAlone(row.satellites, 0.2);
      row.maths.Add(maths);
      for (int d = 0; d < 3; ++d) {
        const auto device = static_cast<Device>(d);
        if (device == Device::kWindow && x_display.empty()) continue;
        const double rate =
            RunOnce(device, *row.layout, scratch / std::to_string(row.satellites), x_display, span);
        if (rate <= 0) continue;
        row.by_device[d].Add(rate);
        row.ratio[d].Add(maths / rate);
      }
    }
  }
  std::printf(
      "\nfast track at --fast-pace=max, steps/s over %.1f s, min / median / max of %d rounds;\n"
      "in brackets the maths alone / the track (median ratio, the same round)\n",
      span, rounds);
  std::printf("%-11s %4s %11s", "layout", "sats", "maths alone");
  for (const char* name : kDeviceNames) std::printf("  %-33s", name);
  std::printf("\n");
  for (const Row& row : rows) {
    std::printf("%-11s %4d %11s", row.layout->name, row.satellites,
                Rate(row.maths.Median()).c_str());
    for (int d = 0; d < 3; ++d) {
      const Figures& f = row.by_device[d];
      if (f.values.empty()) {
        std::printf("  %-33s", "skipped");
        continue;
      }
      char cell[64];
      std::snprintf(cell, sizeof cell, "%s/%s/%s (x%.2f)", Rate(f.Min()).c_str(),
                    Rate(f.Median()).c_str(), Rate(f.Max()).c_str(), row.ratio[d].Median());
      std::printf("  %-33s", cell);
    }
    std::printf("\n");
  }

  // The real-time tracks: the window beside the terminal, the text track and the graphics track
  // with eight satellites on the small map.
  if (real_time_span > 0) {
    std::printf(
        "\nreal-time track's share of one core over %.0f s, min / median / max of %d rounds\n",
        real_time_span, rounds);
    std::printf("%-11s %4s  %-26s  %-26s  %s\n", "layout", "sats", "window", "terminal",
                "window / terminal (median)");
    const Layout* shown[] = {&kLayouts[0], &kLayouts[1]};
    for (const Layout* layout : shown) {
      const int count = layout->graphics ? 8 : 1;
      Figures window, terminal;
      for (int round = 0; round < rounds; ++round) {
        const fs::path dir = scratch / std::to_string(count);
        if (!x_display.empty()) {
          const double share =
              RunOnce(Device::kWindow, *layout, dir, x_display, real_time_span, true);
          if (share > 0) window.Add(share);
        }
        const double share =
            RunOnce(Device::kTerminal, *layout, dir, x_display, real_time_span, true);
        if (share > 0) terminal.Add(share);
      }
      auto cell = [](const Figures& f) {
        char text[64];
        if (f.values.empty()) return std::string("skipped");
        std::snprintf(text, sizeof text, "%.2f%% / %.2f%% / %.2f%%", 100 * f.Min(),
                      100 * f.Median(), 100 * f.Max());
        return std::string(text);
      };
      std::printf("%-11s %4d  %-26s  %-26s  x%.2f (goal: the window at most 0.3%%)\n", layout->name,
                  count, cell(window).c_str(), cell(terminal).c_str(),
                  terminal.Median() > 0 ? window.Median() / terminal.Median() : 0.0);
    }
  }
  fs::remove_all(scratch);
  return 0;
}
