// The board server's storage in PostgreSQL, for more than one machine: several servers and
// verifier workers share one database, the queue taken with FOR UPDATE SKIP LOCKED. Each
// thread borrows a connection of its own from a small pool.

#include <mutex>
#include <pqxx/pqxx>
#include <type_traits>

#include "server/storage.h"
#include "server/storage_sql.h"

namespace mz::server {
namespace {

// Prepared statements belong to one database session, so this runs on each connection that
// Lease::get opens. The names are plain strings looked up when exec_prepared runs: a misspelt one
// compiles and fails at the call.
void prepareAll(pqxx::connection& c) {
  const std::pair<const char*, const char*> statements[] = {
      {"set_name", sql::kSetName},
      {"insert_submission", sql::kInsertSubmission},
      {"find_submission", sql::kFindSubmission},
      {"take_job", sql::kTakeJobPostgres},
      {"finish_submission", sql::kFinishSubmission},
      {"keep_best", sql::kKeepBest},
      {"requeue_stale", sql::kRequeueStale},
      {"pending_count", sql::kPendingCount},
      {"board_top", sql::kBoardTop},
      {"board_own_rank", sql::kBoardOwnRank},
      {"board_count", sql::kBoardCount},
      {"entry_replay", sql::kEntryReplay},
      {"delete_entries", sql::kDeleteEntries},
      {"delete_submissions", sql::kDeleteSubmissions},
      {"hide_name", sql::kHideName},
      {"hide_entry", sql::kHideEntry},
  };
  for (const auto& [name, text] : statements) c.prepare(name, text);
}

class PostgresStorage final : public Storage {
 public:
  // The connection made here goes to the pool when c ends, so the next call can reuse it. This
  // body does not pass through run(), so a pqxx error leaves it unwrapped and openPostgresStorage
  // turns it into a StorageError.
  PostgresStorage(std::string address, bool readOnly) : address_(std::move(address)), readOnly_(readOnly) {
    Lease c(*this);
    pqxx::connection& connection = c.get();  // a wrong address is known at the start
    if (readOnly_) return;                   // a replica's tables are the primary's
    // PostgreSQL creates tables inside transactions, so a statement that fails here leaves none of
    // the others behind.
    pqxx::work w(connection);
    for (const char* statement : sql::kSchemaPostgres) w.exec(statement);
    w.commit();
  }

  void setName(const std::string& player, const std::string& name) override {
    run([&](pqxx::work& w) { w.exec_prepared("set_name", player, name); });
  }

  Submission submit(const std::string& hash, const std::string& player, int level, const std::string& code,
                    const std::string& replay, long long now) override {
    return run([&](pqxx::work& w) {
      w.exec_prepared("insert_submission", hash, player, level, code, replay, now);
      // Read back in the same transaction, so the caller gets the stored row: a new run as
      // pending, or, for a hash already known, the earlier row with its own player and status.
      return *find(w, hash);
    });
  }

  std::optional<Submission> submission(const std::string& hash) override {
    return run([&](pqxx::work& w) { return find(w, hash); });
  }

  std::optional<Job> takeJob(long long now) override {
    return run([&](pqxx::work& w) -> std::optional<Job> {
      const pqxx::result r = w.exec_prepared("take_job", now);
      // Empty when no run is pending or when other workers hold the pending rows at this moment.
      // After the commit it is the status 'running', not the row lock, that keeps others off the
      // run.
      if (r.empty()) return std::nullopt;
      return Job{r[0][0].as<long long>(), r[0][1].as<std::string>(), r[0][2].as<std::string>()};
    });
  }

  void finishJob(long long id, const Verdict& v) override {
    run([&](pqxx::work& w) {
      w.exec_prepared("finish_submission", v.accepted ? "accepted" : "refused", v.reason, v.frames, v.steps,
                      id);
      // keep_best copies frames and steps out of the submissions row, so it must follow
      // finish_submission. Before it, a new run would be entered with 0 steps and 0 frames, ahead
      // of real ones.
      if (v.accepted) w.exec_prepared("keep_best", id);
    });
  }

  int requeueStale(long long olderThan) override {
    return run([&](pqxx::work& w) {
      return static_cast<int>(w.exec_prepared("requeue_stale", olderThan).affected_rows());
    });
  }

  long pendingCount() override {
    // COUNT(*) gives one row even for an empty queue, so [0][0] needs no check.
    return run([&](pqxx::work& w) { return w.exec_prepared("pending_count")[0][0].as<long>(); });
  }

  Board board(int level, const std::string& code, int limit, const std::string& player, int around) override {
    return run([&](pqxx::work& w) {
      Board b;
      for (const auto& row : w.exec_prepared("board_top", level, code, limit, 0)) b.top.push_back(entry(row));
      b.count = w.exec_prepared("board_count", level, code)[0][0].as<long>();
      if (player.empty()) return b;
      const pqxx::result own = w.exec_prepared("board_own_rank", level, code, player);
      if (own.empty()) return b;
      const long rank = own[0][0].as<long>();
      // Ranks start at 1, offsets at 0. Rank 10 with around 3 gives offset 10 - 1 - 3 = 6 and
      // limit 7, so ranks 7 to 13; for rank 2 the offset stops at 0 and the rows are ranks 1 to 7.
      const long from = std::max(0L, rank - 1 - around);
      for (const auto& row : w.exec_prepared("board_top", level, code, 2L * around + 1, from)) {
        BoardEntry e = entry(row);
        if (e.player == player) b.own = e;
        b.around.push_back(e);
      }
      return b;
    });
  }

  std::optional<std::string> entryReplay(long long submissionId) override {
    return run([&](pqxx::work& w) -> std::optional<std::string> {
      const pqxx::result r = w.exec_prepared("entry_replay", submissionId);
      if (r.empty()) return std::nullopt;
      return r[0][0].as<std::string>();
    });
  }

  int deletePlayer(const std::string& player) override {
    return run([&](pqxx::work& w) {
      // The count returned is of board entries, not of submissions. The player's row in players
      // stays.
      const auto entries = w.exec_prepared("delete_entries", player).affected_rows();
      w.exec_prepared("delete_submissions", player);
      return static_cast<int>(entries);
    });
  }

  bool hideName(const std::string& player) override {
    return run([&](pqxx::work& w) { return w.exec_prepared("hide_name", player).affected_rows() > 0; });
  }

  bool hideEntry(long long submissionId) override {
    return run(
        [&](pqxx::work& w) { return w.exec_prepared("hide_entry", submissionId).affected_rows() > 0; });
  }

 private:
  // A connection borrowed for one call; a broken one is not given back.
  class Lease {
   public:
    // With no idle connection c_ stays empty and get() connects later, outside the lock, so a slow
    // connect does not hold up other threads. The pool has no upper limit: it grows to as many
    // connections as calls have run at once.
    explicit Lease(PostgresStorage& s) : s_(s) {
      std::lock_guard lock(s.mutex_);
      if (!s.idle_.empty()) {
        c_ = std::move(s.idle_.back());
        s.idle_.pop_back();
      }
    }
    ~Lease() {
      if (!c_ || !c_->is_open()) return;
      std::lock_guard lock(s_.mutex_);
      s_.idle_.push_back(std::move(c_));
    }
    pqxx::connection& get() {
      if (!c_) {
        c_ = std::make_unique<pqxx::connection>(s_.address_);
        // Even a primary named as the replica is never written through this connection.
        if (s_.readOnly_)
          pqxx::nontransaction(*c_).exec("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
        prepareAll(*c_);
      }
      return *c_;
    }
    void drop() { c_.reset(); }

   private:
    PostgresStorage& s_;
    std::unique_ptr<pqxx::connection> c_;
  };

  template <class F>
  std::invoke_result_t<F&, pqxx::work&> run(F&& f) {
    // Declared outside the try, so the handler below can still drop the connection, and the
    // transaction w has ended before the lease gives the connection back.
    Lease c(*this);
    try {
      pqxx::work w(c.get());
      if constexpr (std::is_void_v<decltype(f(w))>) {
        f(w);
        w.commit();
      } else {
        // The result reaches the caller only after the commit succeeded. An exception from f skips
        // the commit, and w's destructor rolls the transaction back.
        auto result = f(w);
        w.commit();
        return result;
      }
    } catch (const pqxx::broken_connection& e) {
      // A broken_connection is also a pqxx::failure, so its handler has to stand first; otherwise
      // the connection would not be dropped here.
      c.drop();
      throw StorageError(std::string("storage: the database connection broke: ") + e.what());
    } catch (const pqxx::failure& e) {
      throw StorageError(std::string("storage: ") + e.what());
    }
  }

  static std::optional<Submission> find(pqxx::work& w, const std::string& hash) {
    const pqxx::result r = w.exec_prepared("find_submission", hash);
    if (r.empty()) return std::nullopt;
    const auto row = r[0];
    return Submission{row[0].as<long long>(),   row[1].as<std::string>(),
                      row[2].as<std::string>(), row[3].as<int>(),
                      row[4].as<std::string>(), statusFromName(row[5].as<std::string>()),
                      row[6].as<std::string>()};
  }
  // Columns are read by position, in the order kBoardTop selects them: rank, submission, player,
  // name, frames, steps. A change there must be made here too.
  static BoardEntry entry(const pqxx::row& row) {
    return {row[0].as<long>(),        row[1].as<long long>(), row[2].as<std::string>(),
            row[3].as<std::string>(), row[4].as<long>(),      row[5].as<long>()};
  }

  std::string address_;
  bool readOnly_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

}  // namespace

std::unique_ptr<Storage> openPostgresStorage(const std::string& address, bool readOnly) {
  try {
    return std::make_unique<PostgresStorage>(address, readOnly);
  } catch (const pqxx::failure& e) {
    throw StorageError(std::string("cannot open the PostgreSQL database: ") + e.what());
  }
}

}  // namespace mz::server
