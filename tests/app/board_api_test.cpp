// What the game makes of a board server's answers: a sent run's next state, how long it waits
// before it is tried again, and boards read from JSON that may be anything.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/board_api.h"

namespace mz {
namespace {

// The hash has 64 characters, the length of a SHA-256 in hex. Fields not set here keep their
// defaults, so cases differ only in state and tries.
QueuedRun sent(QueuedRun::State state = QueuedRun::State::Waiting, int tries = 0) {
  QueuedRun r;
  r.hash = std::string(64, 'a');
  r.state = state;
  r.tries = tries;
  return r;
}

// The wait is the first one doubled for each further try: from 5, try 7 gives 5 * 64 = 320, and
// try 8 would give 640 but is held at 600. A first wait of 0 still yields 1 second. A million
// tries must give 600 too, so the doubling has to stop at the cap instead of overflowing.
TEST(BoardApi, TheWaitBeforeATryDoublesUpToTenMinutes) {
  const struct {
    int tries;
    long long first, seconds;
  } cases[] = {{1, 5, 5},   {2, 5, 10},    {3, 5, 20}, {7, 5, 320},
               {8, 5, 600}, {100, 5, 600}, {1, 0, 1},  {1000000, 1, 600}};
  for (const auto& c : cases) EXPECT_EQ(BoardApi::retryDelay(c.tries, c.first), c.seconds) << c.tries;
}

TEST(BoardApi, EachAnswerToASentRunMovesItOnOrTriesAgainLater) {
  using S = QueuedRun::State;
  // A fixed clock makes the expected times plain sums: 1005 after a failed try, 1002 for a queued
  // run, 1000 for one due again at once.
  const long long now = 1000;
  // The status outweighs the body: 429 carries a refusal in JSON and is still retried, while 400
  // and 413 end the run. A 200 that is not JSON counts as a failed try and leaves the state alone.
  // A 404 on a pending run puts it back to Waiting, due immediately.
  const struct {
    const char* what;
    QueuedRun::State before;
    HttpResponse answer;
    QueuedRun::State after;
    // An absolute time, not a delay; 0 once the run is accepted or refused.
    long long nextTry;
    int tries;
    const char* reason;
    // Stays 0 when an accepted answer has a rank of the wrong type, such as the string "3"; the
    // run is accepted all the same.
    long rank;
  } cases[] = {
      {"no answer", S::Waiting, {0, "", "Couldn't connect to server"}, S::Waiting, now + 5, 1, "", 0},
      {"no answer while pending", S::Pending, {0, "", "timeout"}, S::Pending, now + 5, 1, "", 0},
      {"busy",
       S::Waiting,
       {429, R"({"status":"refused","reason":"too many"})", ""},
       S::Waiting,
       now + 5,
       1,
       "",
       0},
      {"failing", S::Waiting, {503, "", ""}, S::Waiting, now + 5, 1, "", 0},
      {"a proxy's page", S::Waiting, {200, "<html>", ""}, S::Waiting, now + 5, 1, "", 0},
      {"queued", S::Waiting, {202, R"({"status":"pending","id":"x"})", ""}, S::Pending, now + 2, 0, "", 0},
      {"accepted",
       S::Pending,
       {200, R"({"status":"accepted","rank":3,"of":9})", ""},
       S::Accepted,
       0,
       0,
       "",
       3},
      {"rank of another type",
       S::Pending,
       {200, R"({"status":"accepted","rank":"3"})", ""},
       S::Accepted,
       0,
       0,
       "",
       0},
      {"refused",
       S::Pending,
       {200, R"({"status":"refused","reason":"the run does not finish as it claims"})", ""},
       S::Refused,
       0,
       0,
       "the run does not finish as it claims",
       0},
      {"bad request",
       S::Waiting,
       {400, R"({"status":"refused","reason":"bad name: x"})", ""},
       S::Refused,
       0,
       0,
       "bad name: x",
       0},
      {"bad request without JSON",
       S::Waiting,
       {413, "too large", ""},
       S::Refused,
       0,
       0,
       "the server answered 413",
       0},
      {"forgotten by the server",
       S::Pending,
       {404, R"({"status":"refused","reason":"no such submission"})", ""},
       S::Waiting,
       now,
       0,
       "",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QueuedRun r = BoardApi::answered(sent(c.before), c.answer, now, 5);
    EXPECT_EQ(r.state, c.after);
    EXPECT_EQ(r.nextTry, c.nextTry);
    EXPECT_EQ(r.tries, c.tries);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(r.rank, c.rank);
  }
  // Each answerless try waits longer.
  QueuedRun r = sent();
  // The result goes back in each time, so tries climbs from 1 to 4 while the clock stands still,
  // and nextTry - now shows the doubling.
  for (long long wait : {5, 10, 20, 40}) {
    r = BoardApi::answered(r, {0, "", "down"}, now, 5);
    EXPECT_EQ(r.nextTry, now + wait);
  }
}

TEST(BoardApi, ABoardIsReadFromWhatTheServerSentOrNotAtAll) {
  // The third entry has a string for its rank and neither name nor steps, and it alone is dropped.
  // Bob's entry lacks frames and run and is kept, with run 0.
  const auto b = BoardApi::readBoard(
      R"({"count":12,"entries":[{"rank":1,"name":"Ada","frames":900,"steps":600,"run":7},)"
      R"({"rank":2,"name":"Bob","steps":700},{"rank":"x"},)"
      R"({"rank":3,"name":"Cy","steps":800,"run":9}],"own":{"rank":5,"name":"Me","steps":990,"run":11}})");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->state, OnlineBoard::State::Shown);
  ASSERT_EQ(b->top.size(), 3u);  // the entry it cannot read is left out
  EXPECT_EQ(b->top[0].name, "Ada");
  EXPECT_EQ(b->top[0].run, 7);
  EXPECT_EQ(b->top[1].run, 0);  // no replay to watch
  EXPECT_EQ(b->count, 12);
  ASSERT_TRUE(b->own);
  EXPECT_EQ(b->own->rank, 5);
  std::string many = R"({"entries":[)";
  for (int i = 1; i <= 40; ++i)
    many += (i > 1 ? "," : "") + std::string(R"({"rank":)") + std::to_string(i) + R"(,"name":"n","steps":1})";
  EXPECT_EQ(BoardApi::readBoard(many + "]}")->top.size(), static_cast<size_t>(OnlineBoards::kShown));
  // Valid JSON of the wrong shape gives no board, just like text that does not parse or stops
  // halfway; none of them may throw.
  for (const char* bad : {"", "null", "[]", R"({"entries":{}})", "<html>", R"({"entries":[)"})
    EXPECT_FALSE(BoardApi::readBoard(bad)) << bad;
}

TEST(BoardApi, ASubmissionIsSignedOverTheReplaysHash) {
  const PlayerKey key = PlayerKey::make();
  const auto body = BoardApi::submitBody(key, "Ada", "mazeroll-replay 3\n");
  ASSERT_TRUE(body);
  EXPECT_NE(body->find(key.publicKey), std::string::npos);
  EXPECT_EQ(body->find(key.seed), std::string::npos);  // the secret never leaves
  const auto j = nlohmann::json::parse(*body);
  // The signed text is a fixed first line, the name and the replay's hash in hex, with no newline
  // at the end. A verifier has to rebuild it byte for byte.
  EXPECT_TRUE(verifySignature(key.publicKey, j["signature"].get<std::string>(),
                              "mazeroll-submit 1\nAda\n" + sha256Hex("mazeroll-replay 3\n")));
  // These two bytes are not UTF-8, so JSON cannot carry them and no body is made.
  EXPECT_FALSE(BoardApi::submitBody(key, "Ada", std::string("\xff\xfe", 2)));
  EXPECT_EQ(BoardApi::boardPath(3, "6T7S9DX2", ""), "/api/board?level=3&code=6T7S9DX2");
}

// A rename or a delete is signed over what the server checks, and its answer is done, tried
// again later, or refused with the server's reason.
TEST(BoardApi, RenamesAndDeletesAreSignedAndTheirAnswersRead) {
  const PlayerKey key = PlayerKey::make();
  const auto rename = nlohmann::json::parse(BoardApi::renameBody(key, "Bob", 1700000000));
  EXPECT_EQ(rename["name"], "Bob");
  EXPECT_TRUE(verifySignature(key.publicKey, rename["signature"].get<std::string>(),
                              "mazeroll-name 1\nBob\n1700000000"));
  const auto remove = nlohmann::json::parse(BoardApi::deleteBody(key, 1700000000));
  // The first line differs from a rename's, so a signature made for one request does not fit the
  // other. The number is signed as decimal digits, which ties the signature to it as well.
  EXPECT_TRUE(verifySignature(key.publicKey, remove["signature"].get<std::string>(),
                              "mazeroll-delete 1\n1700000000"));
  for (const std::string& body : {BoardApi::renameBody(key, "Bob", 1), BoardApi::deleteBody(key, 1)})
    EXPECT_EQ(body.find(key.seed), std::string::npos);
  using Kind = BoardApi::SignedAnswer::Kind;
  // The reason is the transport's error when there is no status, else the server's own reason,
  // else a text naming the status. A 200 is Done even when its body is not an object, and entries
  // is then 0.
  const struct {
    HttpResponse answer;
    Kind kind;
    std::string reason;
    long entries;
  } cases[] = {
      {{0, "", "connection refused"}, Kind::Later, "connection refused", 0},
      {{429, R"({"status":"refused","reason":"too many"})", ""}, Kind::Later, "too many", 0},
      {{503, "<html>busy</html>", ""}, Kind::Later, "the server answered 503", 0},
      {{403, R"({"status":"refused","reason":"the signature does not match the key"})", ""},
       Kind::Refused,
       "the signature does not match the key",
       0},
      {{400, "", ""}, Kind::Refused, "the server answered 400", 0},
      {{200, R"({"status":"deleted","entries":3})", ""}, Kind::Done, "", 3},
      {{200, R"({"status":"renamed","name":"Bob"})", ""}, Kind::Done, "", 0},
      {{200, "[]", ""}, Kind::Done, "", 0},
  };
  for (const auto& c : cases) {
    const auto read = BoardApi::readSigned(c.answer);
    EXPECT_EQ(read.kind, c.kind) << c.answer.status << " " << c.answer.body;
    EXPECT_EQ(read.reason, c.reason) << c.answer.status << " " << c.answer.body;
    EXPECT_EQ(read.entries, c.entries) << c.answer.body;
  }
}

}  // namespace
}  // namespace mz
