// The game binary as a player starts it: the cold start to the first drawn menu frame, and the
// memory of a long run of level 20 headless, offscreen and in a window (the window needs a
// display: run this program under xvfb-run, or that case is skipped). The memory counters are
// the child's peak resident set, and its resident set sampled at the run's half and at its end,
// so growth over time shows as end > half.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct ChildRun {
  bool ok = false;
  double seconds = 0;
  double peakMB = 0;
  std::vector<double> rssMB;  // sampled every 50 ms
};

double residentMB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

ChildRun runGame(std::vector<std::string> args, bool window) {
  char dir[] = "/tmp/mazeroll-bench-XXXXXX";
  const std::filesystem::path dataDir = mkdtemp(dir);
  args.insert(args.begin(), MAZEROLL_BIN);
  args.insert(args.end(), {"--data-dir", dataDir.string(), "--mute", "--seed", "20"});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  ChildRun run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (window) unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    freopen("/dev/null", "w", stdout);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The resident set is sampled beside a blocking wait, so the run's end is seen at once
  // rather than at the next sample.
  std::atomic<bool> exited = false;
  std::thread sampler([&] {
    while (!exited) {
      if (const double mb = residentMB(pid); mb > 0) run.rssMB.push_back(mb);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  exited = true;
  sampler.join();
  run.peakMB = double(usage.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::filesystem::remove_all(dataDir);
  return run;
}

// Process start to the first menu frame drawn offscreen, then exit; with a screenshot of it
// written as PNG or without.
void BM_ColdStartToFirstMenuFrame(benchmark::State& state) {
  const bool screenshot = state.range(0) != 0;
  const std::string png = "/tmp/mazeroll-bench-cold-start.png";
  for (auto _ : state) {
    std::vector<std::string> args{"--offscreen", "--frames", "1"};
    if (screenshot) args.insert(args.end(), {"--screenshot", png});
    const ChildRun run = runGame(args, false);
    if (!run.ok) state.SkipWithError("the game did not exit cleanly");
    state.SetIterationTime(run.seconds);
  }
  std::filesystem::remove(png);
}
BENCHMARK(BM_ColdStartToFirstMenuFrame)
    ->ArgName("screenshot")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

enum Mode { Headless, Offscreen, Windowed };

// 1,500 frames of level 20 with its full population.
void BM_Level20Memory(benchmark::State& state) {
  const Mode mode = static_cast<Mode>(state.range(0));
  if (mode == Windowed && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run for the windowed figure");
    for (auto _ : state) {
    }
    return;
  }
  ChildRun run;
  for (auto _ : state) {
    std::vector<std::string> args{"--scene", "level20", "--frames", "1500"};
    if (mode == Headless) args.push_back("--headless");
    if (mode == Offscreen) args.push_back("--offscreen");
    run = runGame(args, mode == Windowed);
    if (!run.ok) state.SkipWithError("the game did not exit cleanly");
    state.SetIterationTime(run.seconds);
  }
  state.counters["peak_MB"] = run.peakMB;
  if (!run.rssMB.empty()) {
    state.counters["rss_half_MB"] = run.rssMB[run.rssMB.size() / 2];
    state.counters["rss_end_MB"] = run.rssMB.back();
  }
}
BENCHMARK(BM_Level20Memory)
    ->ArgName("headless0_offscreen1_window2")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
