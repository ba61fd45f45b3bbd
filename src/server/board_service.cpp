/*
 * Answers the board server's requests: it checks the input, asks Storage and returns a status with
 * JSON, HTML or a replay's text. A submission is checked here for form, signature and platform,
 * then stored as a queued job and announced through queued_; the client asks for the outcome later
 * by the hash of the replay. Submitting, renaming and deleting need a signature over a text that
 * names the action. Reads share one limit per address, and JSON boards asked for without a player
 * key are cached for one second.
 */
#include "server/board_service.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <nlohmann/json.hpp>
#include <regex>

#include "level/daily_maze.h"
#include "level/player_name.h"
#include "platform/net/player_key.h"
#include "replay/replay_file.h"
#include "server/board_page.h"

namespace mz::server {
namespace {

using nlohmann::json;

constexpr int kTop = 100;
constexpr int kAround = 3;
// A signed rename or delete is good for this long either side of the server's clock.
constexpr long long kSignedWithinSeconds = 600;

// Wall-clock time and not the steady clock, because it is compared with times that clients put
// into their requests.
long long nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A reason may quote what the request held, which need not be UTF-8: such bytes are replaced.
std::string dumped(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

Answer refusal(int status, const std::string& reason) {
  return {status, dumped(json{{"status", "refused"}, {"reason", reason}})};
}

// The text field `key` of a request object, or none.
std::optional<std::string> text(const json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Accepts JSON integers only: 12 is taken, while 12.5, 12.0 and "12" count as absent.
std::optional<long long> integer(const json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<long long>();
}

// The whole string has to be the number. from_chars skips no spaces and takes no plus sign, so "",
// " 7", "+7" and "7x" give none, while "07" gives 7.
std::optional<int> number(const std::string& s, int low, int high) {
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < low || v > high) return std::nullopt;
  return v;
}

std::string param(const Query& q, const std::string& key) {
  const auto it = q.find(key);
  return it == q.end() ? std::string() : it->second;
}

// Three checks in turn: the pattern fixes the digits, number() the ranges, and ok() the calendar.
// 2023-02-30 passes the first two and fails the last; 1999-12-31 already fails at the year.
std::optional<std::chrono::year_month_day> parseDate(const std::string& s) {
  static const std::regex shape(R"((\d{4})-(\d{2})-(\d{2}))");
  std::smatch m;
  if (!std::regex_match(s, m, shape)) return std::nullopt;
  const auto y = number(m[1], 2000, 2999), mo = number(m[2], 1, 12), d = number(m[3], 1, 31);
  if (!y || !mo || !d) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(*y),
                                         std::chrono::month(static_cast<unsigned>(*mo)),
                                         std::chrono::day(static_cast<unsigned>(*d))};
  if (!date.ok()) return std::nullopt;
  return date;
}

// Pads with zeros to the form parseDate() reads, so a day has one spelling in answers and cache
// keys.
std::string dateText(std::chrono::year_month_day d) {
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
  return out;
}

// system_clock counts from the epoch in UTC, so the day, and with it the daily maze, changes at
// midnight UTC wherever the server stands.
std::chrono::year_month_day today() {
  return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
}

json entryJson(const BoardEntry& e) {
  // "run" names the entry's replay for GET /api/replay.
  return {{"rank", e.rank}, {"name", e.name}, {"frames", e.frames}, {"steps", e.steps}, {"run", e.id}};
}

// A signed request's object, its key checked and its signature over `message` verified.
struct Signed {
  json body;
  std::string key;
};

}  // namespace

// Board lists and entry replays are read through boardReads, or through the main storage when it
// is null; submissions and names use the main one. The limiters read settings_, not the moved-from
// parameter, so settings_ has to be declared before them in the class.
BoardService::BoardService(Storage& storage, ServiceSettings settings, std::function<void()> queued,
                           Storage* boardReads)
    : storage_(storage),
      boardReads_(boardReads ? *boardReads : storage),
      settings_(std::move(settings)),
      queued_(std::move(queued)),
      perKey_(settings_.submitsPerMinutePerKey),
      perAddress_(settings_.submitsPerMinutePerAddress),
      reads_(settings_.readsPerMinutePerAddress) {}

// The exact bytes a client signs, so any change here makes the signatures of existing clients
// fail. The first line names the action, which keeps a signature for one action from fitting
// another, and the hash ties the name to one replay.
std::string BoardService::submitMessage(const std::string& name, const std::string& replayHash) {
  return "mazeroll-submit 1\n" + name + "\n" + replayHash;
}
// Holds the time as well, so that checkSigned() can turn down a signature that has grown old.
std::string BoardService::renameMessage(const std::string& name, long long time) {
  return "mazeroll-name 1\n" + name + "\n" + std::to_string(time);
}
std::string BoardService::deleteMessage(long long time) {
  return "mazeroll-delete 1\n" + std::to_string(time);
}

// The checks go from cheap to costly: address limit, size, JSON, fields, key and name, then the
// hash and signature, and the replay itself is parsed last.
Answer BoardService::submit(const std::string& body, const std::string& address) {
  if (!perAddress_.allow(address))
    return refusal(429, "too many submissions from this address; try again later");
  // A first bound before any parsing. JSON escapes can lengthen the replay, a line break taking
  // two characters, hence twice the limit, with 4096 bytes for the other fields. With a limit of
  // 1000 bytes, a body of up to 6096 is parsed; the decoded replay is then held to the exact
  // limit.
  if (body.size() > settings_.maxReplayBytes * 2 + 4096)
    return refusal(413, "the replay is larger than 1 MB");
  // With exceptions turned off, malformed text comes back as a discarded value instead of a throw.
  const json j = json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return refusal(400, "the request is not a JSON object");
  const auto key = text(j, "key"), name = text(j, "name"), replay = text(j, "replay"),
             signature = text(j, "signature");
  if (!key || !name || !replay || !signature)
    return refusal(400, "the request lacks its key, name, replay or signature");
  if (replay->size() > settings_.maxReplayBytes) return refusal(413, "the replay is larger than 1 MB");
  if (!isPublicKeyText(*key)) return refusal(400, "the key is not a public key");
  if (const auto problem = nameProblem(*name)) return refusal(400, "bad name: " + *problem);
  // Taken over the decoded replay text, so the same file has the same id however its JSON was
  // escaped and whoever sends it.
  const std::string hash = sha256Hex(*replay);
  if (!verifySignature(*key, *signature, submitMessage(*name, hash)))
    return refusal(403, "the signature does not match the key");
  // Counted only after the signature holds; otherwise anyone could use up a player's allowance
  // just by naming their key.
  if (!perKey_.allow(*key)) return refusal(429, "too many submissions from this player; try again later");
  // A retry or a copy of a known file is answered as it stands, never queued again.
  if (auto known = storage_.submission(hash)) return submission({{"id", hash}}, "");
  Replay run;
  try {
    run = parseReplay(*replay, "replay");
  } catch (const ReplayError& e) {
    return refusal(422, e.what());
  }
  if (run.platform.empty()) return refusal(422, "the replay does not name the platform that recorded it");
  if (std::find(settings_.platforms.begin(), settings_.platforms.end(), run.platform) ==
      settings_.platforms.end())
    return refusal(422, "runs recorded on " + run.platform + " cannot be verified by this server");
  // The name takes effect now, before the run is verified, as the signature covers it. A file that
  // is already known returned above, so sending it again does not change the name.
  storage_.setName(*key, *name);
  const Submission s = storage_.submit(hash, *key, run.level, run.code, *replay, nowSeconds());
  // Called once the submission is stored, so that whoever is woken by it can find it. The answer
  // is 202 because the run has yet to be verified.
  if (queued_) queued_();
  return {202, dumped(json{{"status", statusName(s.status)}, {"id", hash}})};
}

Answer BoardService::submission(const Query& query, const std::string& address) {
  Answer limited;
  // submit() passes an empty address when it answers for a known file: that request has been
  // counted by its own limits and does not use up a read.
  if (!address.empty() && !reading(address, limited)) return limited;
  const std::string hash = param(query, "id");
  // A SHA-256 is 32 bytes, 64 hex digits. Only the length is tested; other text of that length
  // simply finds no submission.
  if (hash.size() != 64) return refusal(400, "id is a replay's hash");
  const auto s = storage_.submission(hash);
  if (!s) return refusal(404, "no such submission");
  json out{{"status", statusName(s->status)}, {"id", hash}, {"level", s->level}, {"code", s->code}};
  if (s->status == SubmissionStatus::Refused) out["reason"] = s->reason;
  if (s->status == SubmissionStatus::Accepted) {
    // Asks for no top rows and no neighbours, just the player's own entry and the count. Both are
    // as of now, so the rank can differ between two polls.
    const Board b = storage_.board(s->level, s->code, 0, s->player, 0);
    if (b.own) out["rank"] = b.own->rank;
    out["of"] = b.count;
  }
  return {200, dumped(out)};
}

// Fills refusalOut only when it returns false.
bool BoardService::reading(const std::string& address, Answer& refusalOut) {
  if (reads_.allow(address)) return true;
  refusalOut = refusal(429, "too many requests from this address; try again later");
  return false;
}

Answer BoardService::boardAnswer(int level, const std::string& code, const std::string& player,
                                 const std::string& date) {
  const auto now = std::chrono::steady_clock::now();
  // The date is part of the key because it is part of the answer: the same maze asked for as a
  // daily and as its own board gives two different texts.
  const std::string cacheKey = std::to_string(level) + " " + code + " " + date;
  // An answer for a player holds their own entry and those around it, so it is neither taken from
  // the cache nor put there.
  if (player.empty()) {
    std::lock_guard lock(cacheMutex_);
    if (const auto it = cache_.find(cacheKey); it != cache_.end() && it->second.until > now)
      return it->second.answer;
  }
  // The lock is not held during this read, so a slow one does not stop requests for other boards.
  // Two requests that miss at the same moment both read.
  const Board b = boardReads_.board(level, code, kTop, player, kAround);
  json entries = json::array();
  for (const auto& e : b.top) entries.push_back(entryJson(e));
  json out{{"level", level}, {"code", code}, {"count", b.count}, {"entries", entries}};
  if (!date.empty()) out["date"] = date;
  if (b.own) {
    out["own"] = entryJson(*b.own);
    json around = json::array();
    for (const auto& e : b.around) around.push_back(entryJson(e));
    out["around"] = around;
  }
  Answer answer{200, dumped(out)};
  if (player.empty()) {
    std::lock_guard lock(cacheMutex_);
    if (cache_.size() > 10000) cache_.clear();  // bounded whatever boards are asked for
    // The second runs from the time taken on entry, so the time spent reading counts towards it.
    cache_[cacheKey] = {now + std::chrono::seconds(1), answer};
  }
  return answer;
}

// Called after a rename or a deletion, since cached answers hold players' names. It takes
// cacheMutex_ itself, so a caller must not hold it.
void BoardService::forgetCachedBoards() {
  std::lock_guard lock(cacheMutex_);
  cache_.clear();
}

Answer BoardService::board(const Query& query, const std::string& address) {
  Answer limited;
  if (!reading(address, limited)) return limited;
  const auto level = number(param(query, "level"), 1, 30);
  if (!level) return refusal(400, "level is 1 to 30");
  std::string error;
  const std::string code = param(query, "code");
  if (!MazeCode::parse(code, &error)) return refusal(400, error);
  const std::string key = param(query, "key");
  if (!key.empty() && !isPublicKeyText(key)) return refusal(400, "key is not a public key");
  return boardAnswer(*level, code, key, "");
}

Answer BoardService::daily(const Query& query, const std::string& address) {
  Answer limited;
  if (!reading(address, limited)) return limited;
  const std::string dateParam = param(query, "date");
  // Only a missing or empty date means today; a malformed one is refused and not replaced.
  const auto date = dateParam.empty() ? std::optional(today()) : parseDate(dateParam);
  if (!date) return refusal(400, "date is YYYY-MM-DD");
  const std::string key = param(query, "key");
  if (!key.empty() && !isPublicKeyText(key)) return refusal(400, "key is not a public key");
  const DailyMaze maze = dailyMaze(*date);
  return boardAnswer(maze.level, maze.code.text(), key, dateText(*date));
}

Answer BoardService::replay(const Query& query, const std::string& address) {
  Answer limited;
  if (!reading(address, limited)) return limited;
  const std::string run = param(query, "run");
  // Run ids are long long, wider than the int number() returns, so the whole-string check is made
  // here again, with 0 and below refused.
  long long id = 0;
  const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), id);
  if (ec != std::errc() || end != run.data() + run.size() || id <= 0)
    return refusal(400, "run is an entry's number");
  const auto replay = boardReads_.entryReplay(id);
  if (!replay) return refusal(404, "no such run on a board");
  return {200, *replay, "text/plain; charset=utf-8"};
}

namespace {

// The object of a signed request whose time is near the server's.
std::optional<Answer> checkSigned(const std::string& body,
                                  const std::function<std::string(const json&)>& message, json& j,
                                  std::string& key) {
  // j is filled whatever the outcome, key only once all checks have passed, so a caller may use
  // key only after getting nullopt.
  j = json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return refusal(400, "the request is not a JSON object");
  const auto k = text(j, "key"), signature = text(j, "signature");
  const auto time = integer(j, "time");
  if (!k || !signature || !time) return refusal(400, "the request lacks its key, time or signature");
  if (!isPublicKeyText(*k)) return refusal(400, "the key is not a public key");
  // Both ends are included: a time 600 seconds off, early or late, passes and 601 is refused.
  if (std::llabs(*time - nowSeconds()) > kSignedWithinSeconds)
    return refusal(400, "the request's time is not now");
  // The message is rebuilt from the parsed request, so the time that was signed is the one just
  // checked.
  if (!verifySignature(*k, *signature, message(j)))
    return refusal(403, "the signature does not match the key");
  key = *k;
  return std::nullopt;
}

}  // namespace

Answer BoardService::rename(const std::string& body, const std::string& address) {
  if (!perAddress_.allow(address))
    return refusal(429, "too many requests from this address; try again later");
  if (body.size() > 4096) return refusal(413, "the request is too large");
  json j;
  std::string key;
  // A parse ahead of checkSigned(), for the name alone: it is judged before the signature and then
  // goes into the message to verify.
  const json probe = json::parse(body, nullptr, false);
  const std::string name = probe.is_object() ? text(probe, "name").value_or("") : "";
  if (const auto problem = nameProblem(name)) return refusal(400, "bad name: " + *problem);
  if (auto refused = checkSigned(
          body, [&](const json& r) { return renameMessage(name, integer(r, "time").value_or(0)); }, j, key))
    return *refused;
  storage_.setName(key, name);
  forgetCachedBoards();
  return {200, dumped(json{{"status", "renamed"}, {"name", name}})};
}

Answer BoardService::remove(const std::string& body, const std::string& address) {
  if (!perAddress_.allow(address))
    return refusal(429, "too many requests from this address; try again later");
  if (body.size() > 4096) return refusal(413, "the request is too large");
  json j;
  std::string key;
  if (auto refused = checkSigned(
          body, [](const json& r) { return deleteMessage(integer(r, "time").value_or(0)); }, j, key))
    return *refused;
  // The number of entries removed goes back to the client. The message signed for this holds only
  // the action and the time; the key says whose data goes.
  const int removed = storage_.deletePlayer(key);
  forgetCachedBoards();
  return {200, dumped(json{{"status", "deleted"}, {"entries", removed}})};
}

// Serves people in a browser, so refusals are short HTML pages here and not JSON.
Answer BoardService::page(const std::string& path, const std::string& address) {
  Answer limited;
  if (!reading(address, limited))
    return {429, "<!doctype html><title>Busy</title><p>Too many requests.", "text/html"};
  const auto notFound = [] {
    return Answer{404, "<!doctype html><title>Not found</title><p>No such board.",
                  "text/html; charset=utf-8"};
  };
  // Static, so the patterns are compiled once. They settle only the shape: /board/31/ with eight
  // fitting characters matches, and is then turned down by number().
  static const std::regex dailyPath(R"(/daily/(\d{4}-\d{2}-\d{2}))"),
      boardPath(R"(/board/(\d{1,2})/([0-9A-Z]{8}))");
  std::smatch m;
  std::optional<std::chrono::year_month_day> date;
  int level = 0;
  std::string code;
  if (path == "/" || path.empty()) {
    date = today();
  } else if (std::regex_match(path, m, dailyPath)) {
    date = parseDate(m[1]);
    if (!date) return notFound();
  } else if (std::regex_match(path, m, boardPath)) {
    const auto l = number(m[1], 1, 30);
    if (!l || !MazeCode::parse(m[2].str())) return notFound();
    level = *l;
    code = m[2];
  } else {
    return notFound();
  }
  // Set for the front page and for /daily/, where the day decides level and code; a /board/
  // address has filled both in already and leaves it empty.
  if (date) {
    const DailyMaze maze = dailyMaze(*date);
    level = maze.level;
    code = maze.code.text();
  }
  // A page knows no player, so it asks for no neighbours. This read goes past the cache, which
  // holds JSON answers only.
  const Board b = boardReads_.board(level, code, kTop, "", 0);
  return {200, boardPage(level, code, date ? dateText(*date) : "", b), "text/html; charset=utf-8"};
}

}  // namespace mz::server
