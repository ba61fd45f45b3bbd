// mazeroll-server: online boards whose every run is played again before it is ranked.
//
//   mazeroll-server [--db FILE | --db postgresql://…] [--port N] [--listen ADDR] [options]
//   mazeroll-server admin --db … hide-name KEY | hide-entry SUBMISSION | queue
//   mazeroll-server verify --assets DIR     (the verifier child: a replay on stdin)

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "replay/replay_file.h"
#include "server/board_service.h"
#include "server/http_server.h"
#include "server/storage.h"
#include "server/verifier.h"

namespace {

using namespace mz::server;

const char* kUsage =
    "usage: mazeroll-server [--db FILE|postgresql://...] [--read-db postgresql://...] [--port N]\n"
    "         [--listen ADDR] [--workers N] [--http-threads N] [--assets DIR] [--run-seconds N]\n"
    "         [--run-memory-mb N]\n"
    "         [--platforms NAME,...] [--reads-per-minute N] [--submits-per-minute N]\n"
    "         [--allow-origin https://HOST[:PORT],...]\n"
    "       mazeroll-server admin --db ... hide-name KEY | hide-entry SUBMISSION | queue\n";

// An installed server finds the game's data beside it (bin/../share/mazeroll); one run from
// the build folder, in the source tree.
std::filesystem::path defaultAssets() {
  // For /opt/mz/bin/mazeroll-server the two parent steps give /opt/mz, hence
  // /opt/mz/share/mazeroll, which is taken only if it has a scenes folder. If the link cannot be
  // read, exe is empty and the path would be relative to the working directory, so error is tested
  // first.
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  const auto installed = exe.parent_path().parent_path() / "share" / "mazeroll";
  if (!error && std::filesystem::is_directory(installed / "scenes", error)) return installed;
  return MAZEROLL_ASSET_DIR;
}

// What the command line asks for, with the defaults for flags not given. An empty admin means
// serve; otherwise it holds the word admin and the words after it that are not options.
struct Options {
  std::string db = "mazeroll-boards.db";
  std::string readDb;  // a read replica for boards, empty for none
  HttpSettings http;
  VerifyLimits limits{defaultAssets()};
  ServiceSettings service;
  int workers = 2;
  std::vector<std::string> admin;
};

// The test of *end refuses trailing text such as 80x. A number too large for long comes back from
// strtol as LONG_MAX, which is above every upper bound passed here, so it is refused without
// looking at errno.
long number(const std::string& flag, const std::string& text, long low, long high) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < low || v > high)
    throw std::invalid_argument(flag + " takes a number from " + std::to_string(low) + " to " +
                                std::to_string(high));
  return v;
}

// Empty items are dropped and spaces are kept: "a,,b," gives a and b, and an empty list gives an
// empty vector.
std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= list.size()) {
    const size_t comma = std::min(list.find(',', at), list.size());
    if (comma > at) out.push_back(list.substr(at, comma - at));
    at = comma + 1;
  }
  return out;
}

// The web pages that may call the API from a browser: whole origins, never a wildcard.
std::vector<std::string> origins(const std::string& list) {
  std::vector<std::string> out;
  for (const std::string& item : split(list)) {
    // The normalised text is what gets stored, since CrossOrigin::allows compares exactly with the
    // lower-case origin a browser sends. One bad item refuses the whole list.
    const auto origin = parseOrigin(item);
    if (!origin)
      throw std::invalid_argument("--allow-origin takes origins such as https://example.org:8443, not '" +
                                  item + "'");
    out.push_back(*origin);
  }
  // A list of commas alone would otherwise leave CrossOrigin empty, which silently means that no
  // origin is allowed.
  if (out.empty()) throw std::invalid_argument("--allow-origin needs an origin");
  return out;
}

// Reads the flags from left to right, a later one replacing an earlier one, and checks those that
// depend on each other at the end. Throws invalid_argument on bad input, which main prints with
// the usage before it exits with 2.
Options parse(const std::vector<std::string>& args) {
  Options o;
  // --platforms replaces this pair and does not add to it.
  o.service.platforms = {mz::thisPlatform(), "web-wasm32"};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's own step then passes it. The reference a was bound
    // before that and still names the flag in error messages.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (a == "--db")
      o.db = value();
    else if (a == "--read-db")
      o.readDb = value();
    else if (a == "--port")
      o.http.port = static_cast<int>(number(a, value(), 1, 65535));
    else if (a == "--listen")
      o.http.listen = value();
    else if (a == "--workers")
      o.workers = static_cast<int>(number(a, value(), 0, 256));
    else if (a == "--http-threads")
      o.http.threads = static_cast<int>(number(a, value(), 1, 4096));
    else if (a == "--assets")
      o.limits.assetDir = value();
    else if (a == "--run-seconds")
      o.limits.seconds = static_cast<int>(number(a, value(), 1, 3600));
    else if (a == "--run-memory-mb")
      o.limits.memoryMb = number(a, value(), 16, 1 << 20);
    else if (a == "--platforms")
      o.service.platforms = split(value());
    else if (a == "--allow-origin")
      o.http.crossOrigin = CrossOrigin(origins(value()));
    else if (a == "--reads-per-minute")
      o.service.readsPerMinutePerAddress = static_cast<double>(number(a, value(), 0, 1L << 40));
    else if (a == "--submits-per-minute") {
      // One flag sets both the limit per key and the limit per address, so the separate defaults
      // of 10 and 30 are lost.
      o.service.submitsPerMinutePerKey = o.service.submitsPerMinutePerAddress =
          static_cast<double>(number(a, value(), 0, 1L << 40));
    } else if (a == "admin" && o.admin.empty()) {
      // Options are matched before this branch, so --db may stand before or after the admin words.
      o.admin.push_back(a);
    } else if (!o.admin.empty())
      o.admin.push_back(a);
    else
      throw std::invalid_argument("unknown option '" + a + "'");
  }
  // Checked after the loop because --db may follow --read-db on the command line.
  if (!o.readDb.empty() && !isPostgresAddress(o.readDb))
    throw std::invalid_argument("--read-db takes a postgresql:// address, not '" + o.readDb + "'");
  if (!o.readDb.empty() && !isPostgresAddress(o.db))
    throw std::invalid_argument("--read-db needs --db to be the PostgreSQL database it replicates");
  return o;
}

// Runs one command directly on the storage and returns 0 when done, 1 when nothing matched and 2
// for an unknown command. a[0] is the word admin, so a command with one argument makes three
// words. No running server is told of the change.
int admin(const Options& o) {
  auto storage = openStorage(o.db);
  const std::vector<std::string>& a = o.admin;
  if (a.size() == 3 && a[1] == "hide-name") {
    if (!storage->hideName(a[2]))
      return std::fprintf(stderr, "mazeroll-server: no player %s\n", a[2].c_str()), 1;
    std::printf("the name of %s is hidden\n", a[2].c_str());
    return 0;
  }
  if (a.size() == 3 && a[1] == "hide-entry") {
    if (!storage->hideEntry(number("hide-entry", a[2], 1, 1L << 62)))
      return std::fprintf(stderr, "mazeroll-server: no entry of submission %s\n", a[2].c_str()), 1;
    std::printf("the entry of submission %s is hidden\n", a[2].c_str());
    return 0;
  }
  if (a.size() == 2 && a[1] == "queue") {
    std::printf("%ld runs waiting\n", storage->pendingCount());
    return 0;
  }
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Handled before parse, which does not know the word verify and would refuse it.
  if (args.size() == 3 && args[0] == "verify" && args[1] == "--assets") return runVerifyChild(args[2]);
  std::signal(SIGPIPE, SIG_IGN);  // a peer or a verifier gone away is an error, not the end
  Options o;
  try {
    o = parse(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mazeroll-server: %s\n%s", e.what(), kUsage);
    return 2;
  }
  try {
    if (!o.admin.empty()) return admin(o);
    auto storage = openStorage(o.db);
    // parse has already made sure that this is a PostgreSQL address. When it is null, the service
    // reads boards from the main storage.
    const auto boardReads = o.readDb.empty() ? nullptr : openPostgresStorage(o.readDb, true);
    // Service and pool call each other, so the empty pointer comes first for the service's
    // callback to capture by reference. It must be filled before serveHttp lets the first
    // submission in.
    std::unique_ptr<VerifierPool> pool;
    BoardService service(
        *storage, o.service, [&pool] { pool->wake(); }, boardReads.get());
    // A verified run shows on its board at once, not when the cached board expires.
    pool = std::make_unique<VerifierPool>(*storage, o.limits, o.workers,
                                          [&service] { service.forgetCachedBoards(); });
    const int code = serveHttp(service, o.http);
    // Safe to empty only once serveHttp has returned, as a handler still running could call wake
    // through it.
    pool.reset();  // a run still being played reaches the service before the service goes
    return code;
  } catch (const StorageError& e) {
    std::fprintf(stderr, "mazeroll-server: %s\n", e.what());
    return 3;
  }
}
