/*
 * Builds request bodies and paths for the online boards and turns the server's answers into values
 * the game can use. Each signed body signs a text whose first line names the kind of request, so a
 * signature made for one kind does not fit another. Answers are parsed without exceptions:
 * unreadable JSON becomes a value that fails the type checks that follow. The functions keep no
 * state; the caller passes in the time and the queued run and gets the changed run back.
 */
#include "app/board_api.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace mz {
namespace {

using nlohmann::json;

std::optional<OnlineEntry> readEntry(const json& e) {
  if (!e.is_object()) return std::nullopt;
  OnlineEntry out;
  const auto rank = e.find("rank"), name = e.find("name"), frames = e.find("frames"), steps = e.find("steps"),
             run = e.find("run");
  // Rank, name and steps are required; frames and run keep their defaults when missing or of
  // another type.
  if (rank == e.end() || !rank->is_number_integer() || name == e.end() || !name->is_string() ||
      steps == e.end() || !steps->is_number_integer())
    return std::nullopt;
  out.rank = rank->get<long>();
  out.name = name->get<std::string>();
  out.steps = steps->get<long>();
  if (frames != e.end() && frames->is_number_integer()) out.frames = frames->get<long>();
  if (run != e.end() && run->is_number_integer()) out.run = run->get<long long>();
  return out;
}

std::string reasonOf(const json& j, int status) {
  if (j.is_object() && j.contains("reason") && j["reason"].is_string()) return j["reason"].get<std::string>();
  return "the server answered " + std::to_string(status);
}

long integerOr(const json& j, const char* key, long otherwise) {
  const auto it = j.find(key);
  // A number written as 3.0 is not an integer here and gives the fallback too.
  return it != j.end() && it->is_number_integer() ? it->get<long>() : otherwise;
}

}  // namespace

std::optional<std::string> BoardApi::submitBody(const PlayerKey& key, const std::string& name,
                                                const std::string& replay) {
  // The signature covers the hash of the replay, not its text, and the name exactly as it is sent.
  const json request{{"key", key.publicKey},
                     {"name", name},
                     {"replay", replay},
                     {"signature", key.sign("mazeroll-submit 1\n" + name + "\n" + sha256Hex(replay))}};
  try {
    return request.dump();
  } catch (const json::type_error&) {
    return std::nullopt;
  }
}

std::string BoardApi::renameBody(const PlayerKey& key, const std::string& name, long long time) {
  return json{{"key", key.publicKey},
              {"name", name},
              {"time", time},
              {"signature", key.sign("mazeroll-name 1\n" + name + "\n" + std::to_string(time))}}
      .dump();
}

std::string BoardApi::deleteBody(const PlayerKey& key, long long time) {
  return json{{"key", key.publicKey},
              {"time", time},
              {"signature", key.sign("mazeroll-delete 1\n" + std::to_string(time))}}
      .dump();
}

BoardApi::SignedAnswer BoardApi::readSigned(const HttpResponse& answer) {
  // Status 0 means no answer arrived, so the text comes from the transport and there is no body to
  // parse.
  if (answer.status == 0) return {SignedAnswer::Kind::Later, answer.error};
  const json j = json::parse(answer.body, nullptr, false);
  if (answer.status == 429 || answer.status >= 500)
    return {SignedAnswer::Kind::Later, reasonOf(j, answer.status)};
  if (answer.status != 200) return {SignedAnswer::Kind::Refused, reasonOf(j, answer.status)};
  return {SignedAnswer::Kind::Done, "", j.is_object() ? integerOr(j, "entries", 0) : 0};
}

std::string BoardApi::boardPath(int level, const std::string& code, const std::string& publicKey) {
  std::string path = "/api/board?level=" + std::to_string(level) + "&code=" + code;
  if (!publicKey.empty()) path += "&key=" + publicKey;
  return path;
}

std::optional<OnlineBoard> BoardApi::readBoard(const std::string& body) {
  const json j = json::parse(body, nullptr, false);
  if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array()) return std::nullopt;
  OnlineBoard b;
  b.state = OnlineBoard::State::Shown;
  for (const json& e : j["entries"]) {
    // Counts the entries taken over, so an unreadable one does not use up a place.
    if (b.top.size() >= static_cast<size_t>(OnlineBoards::kShown)) break;
    if (auto entry = readEntry(e)) b.top.push_back(*entry);
  }
  // Without a usable count, the number of rows read stands in for it.
  b.count = integerOr(j, "count", static_cast<long>(b.top.size()));
  if (j.contains("own")) b.own = readEntry(j["own"]);
  return b;
}

long long BoardApi::retryDelay(int tries, long long first) {
  // At least 1, since doubling 0 would never grow. With first 30, the fourth try waits 30, 60,
  // 120, then 240 seconds, if the limit allows; the loop stops at the limit, so many tries cannot
  // overflow.
  long long delay = std::max(1LL, first);
  for (int i = 1; i < tries && delay < kMaxRetrySeconds; ++i) delay *= 2;
  return std::min(delay, kMaxRetrySeconds);
}

QueuedRun BoardApi::answered(QueuedRun run, const HttpResponse& answer, long long now, long long firstRetry) {
  const json j = json::parse(answer.body, nullptr, false);
  const std::string status =
      j.is_object() && j.contains("status") && j["status"].is_string() ? j["status"].get<std::string>() : "";
  auto later = [&] {
    // Raised before the delay is worked out, so the first failure waits just firstRetry.
    ++run.tries;
    run.nextTry = now + retryDelay(run.tries, firstRetry);
    return run;
  };
  // No answer, too busy, or failing for now: the same run is tried again later.
  if (answer.status == 0 || answer.status == 429 || answer.status >= 500) return later();
  // Asked about a run the server does not know (its boards were reset): sent again.
  if (answer.status == 404 && run.state == QueuedRun::State::Pending) {
    run.state = QueuedRun::State::Waiting;
    run.nextTry = now;
    return run;
  }
  // A refusal can also come in the body of a successful answer.
  if (answer.status >= 400 || status == "refused") {
    run.state = QueuedRun::State::Refused;
    run.reason = reasonOf(j, answer.status);
    return run;
  }
  if (status == "accepted") {
    run.state = QueuedRun::State::Accepted;
    run.rank = integerOr(j, "rank", 0);
    run.of = integerOr(j, "of", 0);
    return run;
  }
  if (status == "pending" || status == "running") {
    run.state = QueuedRun::State::Pending;
    // Polling does not raise tries, so waiting for a verdict does not lengthen later delays.
    run.nextTry = now + kPollSeconds;
    return run;
  }
  return later();  // an answer this game cannot read: perhaps a proxy's page
}

}  // namespace mz
