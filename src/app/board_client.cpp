/*
 * Sends shared runs, renames and deletes to a board server and fetches boards and replays, while
 * the game's thread waits for none of the requests. One State, guarded by one mutex, joins the
 * threads: the game's thread leaves work in it and wakes the workers, send() handles the upload
 * queue, renames and deletes, and read() handles boards and replays. Both copy what they need,
 * unlock for the request, then lock again to store the answer, which the game's thread picks up on
 * a later call. The workers exist only after start(), first called by sharing or by a delete.
 */
#include "app/board_client.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/board_api.h"
#include "platform/core/text_mark.h"
#include "platform/net/http_client.h"
#include "platform/store/settings_store.h"

namespace mz {
namespace {

// The key's secret is kept in the store's file (kPlayerKeySetting). Never printed or logged.
constexpr long kReadTimeoutSeconds = 5;
constexpr long kSendTimeoutSeconds = 15;
// How long quitting waits for a request under way: a cut one is sent again at the next start
// (a submission is known by its hash, so a repeat is harmless).
constexpr auto kQuitWait = std::chrono::milliseconds(200);

// Seconds since 1970, for signed requests and for due times, which must keep their meaning after a
// restart. The ages of cached boards use the steady clock instead, so a change of the system's
// clock does not touch them.
long long wallSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
long long steadySeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The cast carries the state over by number, so the State enums of QueuedRun and SharedRun must
// keep the same values in the same order.
SharedRun sharedOf(const QueuedRun& r) {
  SharedRun s;
  s.state = static_cast<SharedRun::State>(r.state);
  s.rank = r.rank;
  s.of = r.of;
  s.reason = r.reason;
  s.tries = r.tries;
  return s;
}

}  // namespace

struct BoardClient::State {
  Settings settings;
  // Set by start() before the threads exist. Calls on it are made with the mutex released, so slow
  // file work does not hold up the game's thread.
  std::unique_ptr<UploadQueue> queue;

  mutable std::mutex mutex;
  std::condition_variable wake;  // both threads wait on it
  std::condition_variable ended;
  bool stop = false;
  int running = 0;
  std::string server;               // settings.server until the player sets another
  std::optional<PlayerKey> key;     // while the player shares
  std::optional<PlayerKey> ownKey;  // the player's, sharing or not: a delete is signed with it
  std::string name;
  // Counts more than sharing: a new server, a rename and a delete raise it too. The sender
  // compares it with the count it saw at the top of its round, so a change made while it was
  // unlocked is not slept through.
  int sharingChanges = 0;
  // A rename waiting to be sent, when its turn comes, and what the server took.
  std::optional<std::string> renameTo;
  int renameTries = 0;
  long long renameAt = 0;  // wall seconds
  std::optional<std::string> renamed;
  std::string renameAnswered;  // the last name the server took or refused: not sent again
  bool deleteWanted = false;
  OnlineDeletion deletion;
  std::deque<QueuedRun> incoming;  // handed over by the game, for the sender to queue
  std::vector<QueuedRun> latest;   // the queue's listing, for the pages
  struct Cached {
    OnlineBoard board;
    long long askedAt = 0;  // steady seconds
    bool wanted = true;
    bool asking = false;
  };
  std::map<std::pair<int, std::string>, Cached> boards;
  std::deque<long long> fetches;
  std::deque<BoardReplay> fetched;

  void listLatest() {
    auto listed = queue->latest();
    std::lock_guard lock(mutex);
    latest = std::move(listed);
  }

  // The sender: queues what the game handed over, then sends each run when its turn comes.
  void send() {
    std::unique_lock lock(mutex);
    while (!stop) {
      std::deque<QueuedRun> in;
      // Taken out in one swap. From here only this round holds these runs, so each path below has
      // to queue them before it goes round again.
      in.swap(incoming);
      const std::optional<PlayerKey> signer = key;
      const std::string signedName = name, to = server;
      const int changes = sharingChanges;
      if (deleteWanted && ownKey && !to.empty()) {
        // Cleared before the request, so a delete that fails is not tried again by itself, while a
        // deleteRuns() called meanwhile sets it anew and is served in a later round.
        deleteWanted = false;
        const PlayerKey owner = *ownKey;
        lock.unlock();
        for (const QueuedRun& r : in) queue->add(r);
        const BoardApi::SignedAnswer a = BoardApi::readSigned(httpPostJson(
            to + "/api/delete", BoardApi::deleteBody(owner, wallSeconds()), kSendTimeoutSeconds));
        if (a.kind == BoardApi::SignedAnswer::Kind::Done) {
          queue->forgetAccepted();  // else "your last run" would still show a rank
          listLatest();
        }
        lock.lock();
        using Kind = BoardApi::SignedAnswer::Kind;
        deletion.state =
            a.kind == Kind::Done ? OnlineDeletion::State::Deleted : OnlineDeletion::State::Failed;
        deletion.entries = a.entries;
        deletion.reason = a.kind == Kind::Later ? "offline: " + a.reason : a.reason;
        continue;
      }
      if (renameTo && signer && !to.empty() && renameAt <= wallSeconds()) {
        const std::string wanted = *renameTo;
        lock.unlock();
        for (const QueuedRun& r : in) queue->add(r);
        const BoardApi::SignedAnswer a = BoardApi::readSigned(httpPostJson(
            to + "/api/name", BoardApi::renameBody(*signer, wanted, wallSeconds()), kSendTimeoutSeconds));
        lock.lock();
        // If rename() set another name during the request, this answer is dropped and the new name
        // goes out in a later round with its own count of tries.
        if (renameTo == wanted) {  // not changed again meanwhile
          if (a.kind == BoardApi::SignedAnswer::Kind::Later) {
            renameAt = wallSeconds() + BoardApi::retryDelay(++renameTries, settings.firstRetrySeconds);
          } else {
            if (a.kind == BoardApi::SignedAnswer::Kind::Done) renamed = wanted;
            renameAnswered = wanted;
            renameTo.reset();
          }
        }
        continue;
      }
      lock.unlock();
      for (const QueuedRun& r : in) queue->add(r);
      if (!in.empty()) listLatest();
      if (signer && !to.empty()) {
        // One run a round, then back to the top, so that stopping, a delete or a rename gets its
        // turn between two runs.
        if (std::optional<QueuedRun> due = queue->due(wallSeconds())) {
          queue->update(sendOne(*due, *signer, signedName, to));
          listLatest();
          lock.lock();
          continue;
        }
      }
      const std::optional<long long> next = queue->nextDue();
      lock.lock();
      if (stop || !incoming.empty() || changes != sharingChanges) continue;
      // Sleeps a minute at most: while sharing, a run due in 7 seconds gives 7, one due in 300
      // gives 60, one overdue gives 0. A rename due in 3 seconds cuts a longer wait down to 3.
      long long wait = 60;
      if (next && key) wait = std::clamp(*next - wallSeconds(), 0LL, 60LL);
      if (renameTo && key) wait = std::clamp(renameAt - wallSeconds(), 0LL, wait);
      wake.wait_for(lock, std::chrono::seconds(wait),
                    [&] { return stop || !incoming.empty() || changes != sharingChanges; });
    }
  }

  // Gives back the run as the answer leaves it, for the queue to store. A pending run was sent
  // before, so only its verdict is asked for, by its hash.
  QueuedRun sendOne(const QueuedRun& run, const PlayerKey& signer, const std::string& playerName,
                    const std::string& server) {
    if (run.state == QueuedRun::State::Pending)
      return BoardApi::answered(run, httpGet(server + "/api/submission?id=" + run.hash, kReadTimeoutSeconds),
                                wallSeconds(), settings.firstRetrySeconds);
    const auto body = BoardApi::submitBody(signer, playerName, run.replay);
    if (!body) {
      QueuedRun refused = run;
      refused.state = QueuedRun::State::Refused;
      refused.reason = "the replay or the name is not UTF-8 text";
      return refused;
    }
    return BoardApi::answered(run, httpPostJson(server + "/api/submit", *body, kSendTimeoutSeconds),
                              wallSeconds(), settings.firstRetrySeconds);
  }

  // The reader: boards the pages asked for, and board runs' replays.
  void read() {
    std::unique_lock lock(mutex);
    while (!stop) {
      if (!fetches.empty()) {
        const long long run = fetches.front();
        fetches.pop_front();
        const std::string from = server;
        lock.unlock();
        BoardReplay f = fetchOne(run, from);
        lock.lock();
        fetched.push_back(std::move(f));
        continue;
      }
      auto wanted = boards.end();
      for (auto it = boards.begin(); it != boards.end(); ++it)
        if (it->second.wanted && !it->second.asking) wanted = it;
      if (wanted == boards.end() || !key) {
        // The lock has been held since the checks above, so no request can slip in before the
        // wait. A wake for another cause does no harm, as the loop looks at everything again.
        wake.wait(lock);
        continue;
      }
      wanted->second.asking = true;
      wanted->second.wanted = false;
      const auto [level, code] = wanted->first;
      const std::string publicKey = key->publicKey, from = server;
      lock.unlock();
      const HttpResponse r = httpGet(from + BoardApi::boardPath(level, code, publicKey), kReadTimeoutSeconds);
      std::optional<OnlineBoard> board = r.status == 200 ? BoardApi::readBoard(r.body) : std::nullopt;
      lock.lock();
      // Looked up again, because setServer() may have cleared the map during the request. The
      // entry found or made here is then still wanted, so a later round asks the new server.
      Cached& c = boards[{level, code}];
      c.asking = false;
      c.askedAt = steadySeconds();
      if (board)
        c.board = std::move(*board);
      else
        c.board.state = OnlineBoard::State::Offline;  // what was shown before is kept beside it
    }
  }

  // Every way out returns a result with the run's number, and error tells what failed, so a failed
  // fetch still reaches takeReplay().
  BoardReplay fetchOne(long long run, const std::string& server) {
    BoardReplay f;
    f.run = run;
    if (server.empty()) {
      f.error = "no board server is set";
      return f;
    }
    const HttpResponse r =
        httpGet(server + "/api/replay?run=" + std::to_string(run), kReadTimeoutSeconds * 2);
    if (r.status == 0)
      f.error = "offline: " + r.error;
    else if (r.status != 200)
      f.error = "the server answered " + std::to_string(r.status);
    else if (r.body.size() > BoardApi::kMaxReplayBytes)
      f.error = "the replay is larger than 1 MB";
    else
      f.replay = r.body;
    return f;
  }
};

BoardClient::BoardClient(QueueOpener openQueue, Settings settings)
    : openQueue_(std::move(openQueue)), state_(std::make_shared<State>()) {
  state_->settings = std::move(settings);
  state_->server = state_->settings.server;
}

// Must be called without the mutex, since listLatest() locks it. The queue and the count of 2 are
// in place before the first thread runs, because the threads use both without checking.
void BoardClient::start() {
  state_->queue = openQueue_();
  state_->listLatest();
  state_->running = 2;
  // Each thread holds its own share of the State, which therefore outlives the client when the
  // destructor has to detach.
  for (auto work : {&State::send, &State::read})
    threads_.emplace_back([state = state_, work] {
      ((*state).*work)();
      std::lock_guard lock(state->mutex);
      --state->running;
      state->ended.notify_all();
    });
}

BoardClient::~BoardClient() {
  if (threads_.empty()) return;  // never shared: nothing was handed over
  std::unique_lock lock(state_->mutex);
  state_->stop = true;
  state_->wake.notify_all();
  const bool ended = state_->ended.wait_for(lock, kQuitWait, [&] { return state_->running == 0; });
  // Runs handed over and not yet queued are kept for the next start.
  std::deque<QueuedRun> in;
  // Taken under the lock, so a sender still running cannot queue the same runs too.
  in.swap(state_->incoming);
  lock.unlock();
  for (const QueuedRun& r : in) state_->queue->add(r);
  // A thread still in a request holds the state it uses; it ends with the program.
  for (std::thread& t : threads_) ended ? t.join() : t.detach();
}

// BoardSharing::poll() calls this each time round, so only turning sharing on or off wakes the
// threads. A new name is just kept for later submissions. start() comes before the lock because it
// takes the lock itself.
void BoardClient::setSharing(std::optional<PlayerKey> key, const std::string& name) {
  if (key && threads_.empty()) start();
  std::lock_guard lock(state_->mutex);
  state_->name = name;
  if (key.has_value() == state_->key.has_value()) return;
  state_->key = std::move(key);
  ++state_->sharingChanges;
  state_->wake.notify_all();
}

void BoardClient::share(int level, const std::string& code, int assists, const std::string& replay) {
  std::lock_guard lock(state_->mutex);
  if (!state_->key || assists) return;
  QueuedRun run;
  run.hash = sha256Hex(replay);
  run.level = level;
  run.code = code;
  run.replay = replay;
  state_->incoming.push_back(std::move(run));
  state_->wake.notify_all();
}

void BoardClient::fetchReplay(long long run) {
  std::lock_guard lock(state_->mutex);
  state_->fetches.push_back(run);
  state_->wake.notify_all();
}

std::optional<BoardReplay> BoardClient::takeReplay() {
  std::lock_guard lock(state_->mutex);
  if (state_->fetched.empty()) return std::nullopt;
  BoardReplay f = std::move(state_->fetched.front());
  state_->fetched.pop_front();
  return f;
}

// Answers at once from the cache and at most marks the entry for the reader. With the default
// settings a shown board aged 29 seconds is simply returned; at 30 it is still returned, but also
// marked wanted. After no answer the limit is 10 seconds.
OnlineBoard BoardClient::board(int level, const std::string& code) {
  std::lock_guard lock(state_->mutex);
  if (!state_->key) return {};
  if (state_->server.empty()) {
    OnlineBoard none;
    none.state = OnlineBoard::State::NoServer;
    return none;
  }
  if (state_->boards.size() > 200)
    std::erase_if(state_->boards, [](const auto& b) { return !b.second.asking; });
  auto [it, added] = state_->boards.try_emplace({level, code});
  State::Cached& c = it->second;
  if (added) {
    c.board.state = OnlineBoard::State::Asking;
    state_->wake.notify_all();
  } else if (!c.asking && !c.wanted) {
    const long long age = steadySeconds() - c.askedAt;
    const bool shown = c.board.state == OnlineBoard::State::Shown;
    if (age >= (shown ? state_->settings.boardSeconds : state_->settings.offlineSeconds)) {
      c.wanted = true;
      state_->wake.notify_all();
    }
  }
  return c.board;
}

void BoardClient::setServer(const std::string& server) {
  std::lock_guard lock(state_->mutex);
  if (server == state_->server) return;
  state_->server = server;
  state_->boards.clear();  // another server's boards
  ++state_->sharingChanges;
  state_->wake.notify_all();
}

void BoardClient::setOwnKey(std::optional<PlayerKey> key) {
  std::lock_guard lock(state_->mutex);
  state_->ownKey = std::move(key);
}

void BoardClient::rename(const std::string& name) {
  std::lock_guard lock(state_->mutex);
  // Repeats are expected, as BoardSharing::poll() passes the same name until the server takes it.
  // A name already waiting keeps its tries and its time, and the one last answered, even if
  // refused, is not sent again.
  if (state_->renameTo == name || (!state_->renameTo && state_->renameAnswered == name)) return;
  state_->renameTo = name;
  state_->renameTries = 0;
  state_->renameAt = 0;
  ++state_->sharingChanges;
  state_->wake.notify_all();
}

std::optional<std::string> BoardClient::takeRenamed() {
  std::lock_guard lock(state_->mutex);
  return std::exchange(state_->renamed, std::nullopt);
}

// Checks under one lock and starts under none, since start() locks the mutex itself. From then on
// deletion() tells Sending until the sender has read the server's answer.
void BoardClient::deleteRuns() {
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->ownKey || state_->server.empty()) {
      state_->deletion = {
          OnlineDeletion::State::Failed, 0,
          state_->ownKey ? N_("no board server is set") : N_("no runs of yours were ever shared")};
      return;
    }
  }
  if (threads_.empty()) start();  // a player who no longer shares may still delete
  std::lock_guard lock(state_->mutex);
  state_->deleteWanted = true;
  state_->deletion = {OnlineDeletion::State::Sending, 0, ""};
  ++state_->sharingChanges;
  state_->wake.notify_all();
}

OnlineDeletion BoardClient::deletion() const {
  std::lock_guard lock(state_->mutex);
  return state_->deletion;
}

std::optional<SharedRun> BoardClient::shared(int level, const std::string& code) const {
  std::lock_guard lock(state_->mutex);
  for (auto it = state_->incoming.rbegin(); it != state_->incoming.rend(); ++it)
    if (it->level == level && it->code == code) return sharedOf(*it);
  for (const QueuedRun& r : state_->latest)
    if (r.level == level && r.code == code) return sharedOf(r);
  return std::nullopt;
}

// When the stored seed gives no pair, a new one is made and its seed stored. The folder's
// permissions are set first, ahead of writing a new secret.
PlayerKey keptPlayerKey(SettingsStore& store, const std::filesystem::path& dataDir, bool wait) {
  std::error_code error;
  std::filesystem::permissions(dataDir, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, error);
  if (const auto kept = PlayerKey::fromSeed(store.getString(kPlayerKeySetting, ""))) return *kept;
  const PlayerKey made = PlayerKey::make();
  store.setString(kPlayerKeySetting, made.seed);
  if (wait) store.flush();
  return made;
}

}  // namespace mz
