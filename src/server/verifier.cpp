/*
 * Replays submitted runs in child processes and turns what each child reports into a verdict. A
 * pool thread takes a job from the storage and hands its replay to verifyRun, which starts this
 * program again, writes the replay to the child's stdin and reads its stdout until a deadline. In
 * the child, runVerifyChild plays the replay and prints one line of JSON. The parent compares the
 * claimed level and code with those played, and the worker stores the verdict. The storage and the
 * stop flag are what the workers share; no lock is held while a run is played.
 */
#include "server/verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "replay/replay_verify.h"

namespace mz::server {
namespace {

constexpr const char* kDiffers = "the run does not finish as it claims";
constexpr size_t kMaxVerdictBytes = 1 << 16;

// System time, not steady time: the value is stored with a job and compared after a restart or by
// another server.
long long nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool writeAll(int fd, const std::string& data) {
  for (size_t at = 0; at < data.size();) {
    const ssize_t n = ::write(fd, data.data() + at, data.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

// The child's stdout until it closes, or none when the deadline passes first.
std::optional<std::string> readUntil(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string out;
  char block[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Less than a millisecond left rounds down to 0 and counts as passed. The check also keeps a
    // negative number from poll, which would take it as no timeout at all.
    if (left.count() <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return out;
    // Output past the limit is read and thrown away, so the child does not block on a full pipe.
    // The size is checked before the append, so out can reach 65535 + 4096 = 69631 bytes.
    if (out.size() < kMaxVerdictBytes) out.append(block, static_cast<size_t>(n));
  }
}

Verdict refused(std::string reason) {
  Verdict v;
  v.reason = std::move(reason);
  return v;
}

}  // namespace

int runVerifyChild(const std::filesystem::path& assetDir) {
  std::ostringstream text;
  text << std::cin.rdbuf();
  nlohmann::json out;
  try {
    const Replay replay = parseReplay(text.str(), "replay");
    const ReplayOutcome o = playReplayHeadless(replay, assetDir);
    // level and code are what the file claims, playedLevel and playedCode what was played.
    // verifyRun looks these keys up by name, so both sides must change together.
    out = {{"finished", o.finished}, {"asRecorded", o.asRecorded}, {"frames", o.frames},
           {"steps", o.steps},       {"coins", o.coins},           {"deaths", o.deaths},
           {"level", replay.level},  {"code", replay.code},        {"playedLevel", o.level},
           {"playedCode", o.code}};
  } catch (const std::exception& e) {
    // A replay that cannot be read is still an answer: it goes out as JSON with exit code 0. The
    // parent takes another exit code as a failure of the child itself.
    out = {{"error", e.what()}};
  }
  // A replay's error quotes its text, which need not be UTF-8.
  std::cout << "verdict " << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n"
            << std::flush;
  return 0;
}

Verdict verifyRun(const std::string& replay, const VerifyLimits& limits) {
  // Everything the child needs is made before the fork: after it, only calls that are safe in
  // a copy of a threaded process, up to exec.
  const std::string exe = "/proc/self/exe";
  const std::string assets = limits.assetDir.string();
  const char* argv[] = {"mazeroll-server", "verify", "--assets", assets.c_str(), nullptr};
  const rlim_t bytes = static_cast<rlim_t>(limits.memoryMb) << 20;
  const rlimit memory{bytes, bytes};
  // For 60 seconds the soft limit of 60 sends SIGXCPU, which ends the child by default, and the
  // hard limit of 61 kills it.
  const rlimit cpu{static_cast<rlim_t>(limits.seconds), static_cast<rlim_t>(limits.seconds) + 1};
  int in[2], out[2];
  // Close-on-exec keeps these ends out of children that other workers start at the same moment; a
  // stray copy of a write end would keep its reader from seeing the end. dup2 clears the flag on
  // the child's own 0 and 1.
  if (::pipe2(in, O_CLOEXEC) != 0) return refused("the server could not start a verifier");
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return refused("the server could not start a verifier");
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::setrlimit(RLIMIT_AS, &memory);
    ::setrlimit(RLIMIT_CPU, &cpu);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    if (null >= 0) ::dup2(null, 2);
    ::execv(exe.c_str(), const_cast<char* const*>(argv));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  if (pid < 0) {
    ::close(in[1]);
    ::close(out[0]);
    return refused("the server could not start a verifier");
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
  // The child reads stdin to its end before it parses, so it starts only once the write end is
  // closed after this.
  writeAll(in[1], replay);  // a child that died early is seen below
  ::close(in[1]);
  const std::optional<std::string> said = readUntil(out[0], deadline);
  ::close(out[0]);
  // Without the kill, the waitpid below would wait for a child that may still be playing. The wait
  // is needed in both cases, to collect the child's status and leave no zombie.
  if (!said) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!said) return refused("the run could not be verified within " + std::to_string(limits.seconds) + " s");
  // The last marker is taken, so output printed before it is passed over. The JSON starts 8
  // characters on, the length of "verdict " with its space.
  const size_t at = said->rfind("verdict ");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos)
    return refused("the run could not be verified within the server's limits");
  // With exceptions turned off, a cut or garbled line gives a discarded value, which is refused
  // like anything that is not an object.
  nlohmann::json v = nlohmann::json::parse(said->substr(at + 8), nullptr, false);
  if (v.is_discarded() || !v.is_object()) return refused("the run could not be verified");
  if (v.contains("error")) return refused(v.value("error", std::string("the replay cannot be read")));
  Verdict verdict;
  verdict.level = v.value("level", 0);
  verdict.code = v.value("code", std::string());
  verdict.frames = v.value("frames", 0L);
  verdict.steps = v.value("steps", 0L);
  // Ranked only as the server saw it end, on the maze the replay names, and only when that is
  // the finish the file claims.
  if (!v.value("finished", false) || !v.value("asRecorded", false) ||
      v.value("playedLevel", 0) != verdict.level || v.value("playedCode", std::string()) != verdict.code)
    return refused(kDiffers);
  verdict.accepted = true;
  return verdict;
}

// The requeue comes before the workers start and spares runs that may still be playing on another
// server: with 60 seconds and a clock at 1000, only runs taken before 935 go back to the queue.
VerifierPool::VerifierPool(Storage& storage, VerifyLimits limits, int workers, std::function<void()> verified)
    : storage_(storage), limits_(std::move(limits)), verifiedHook_(std::move(verified)) {
  // Runs a stopped server left half-played are played again.
  storage_.requeueStale(nowSeconds() - limits_.seconds - 5);
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

// The flag is set before the notice, so a woken worker sees it. One in the middle of a run
// finishes and stores it first, so the join can take as long as a run may.
VerifierPool::~VerifierPool() {
  stop_ = true;
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

// A notice that finds no worker waiting is lost without harm: a busy worker asks the storage again
// before it waits.
void VerifierPool::wake() { wake_.notify_one(); }

void VerifierPool::work() {
  while (!stop_) {
    std::optional<Job> job;
    try {
      job = storage_.takeJob(nowSeconds());
    } catch (const StorageError& e) {
      // job stays empty after an error, so the worker goes on to the wait below and does not
      // hammer a failing database.
      std::fprintf(stderr, "mazeroll-server: %s\n", e.what());
    }
    if (!job) {
      std::unique_lock lock(mutex_);
      // The timeout also finds runs that another server queued in a shared database, for which no
      // wake() comes here. An early wakeup only costs one more look at the queue.
      wake_.wait_for(lock, std::chrono::milliseconds(500));
      continue;
    }
    const Verdict verdict = verifyRun(job->replay, limits_);
    try {
      // If storing fails, the run is neither counted nor announced and stays 'running' until a
      // later requeueStale. The hook runs on this worker's thread, so with several workers it can
      // be called from two at once; only a StorageError is caught here.
      storage_.finishJob(job->id, verdict);
      ++verified_;
      if (verifiedHook_) verifiedHook_();
    } catch (const StorageError& e) {
      std::fprintf(stderr, "mazeroll-server: %s\n", e.what());
    }
  }
}

}  // namespace mz::server
