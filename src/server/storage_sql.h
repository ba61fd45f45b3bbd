/*
 * Holds the tables and statements as string constants; the storage classes run them and read the
 * results by column position, so the order of a SELECT or RETURNING list is part of its contract.
 * A run enters submissions as 'pending', becomes 'running' when a worker takes it, and ends as
 * 'accepted' or 'refused'. An accepted one is then copied into entries, which holds one best run
 * per player and board. The board queries rank entries and take the names from players.
 */
#pragma once
// The statements both storage engines prepare. Parameters are $1, $2, … in the order they
// first appear, which SQLite numbers the same way PostgreSQL does.

namespace mz::server::sql {

// Expands to a list of string literals for an array. The commas at the line ends separate the
// statements: without one, two neighbours would join into a single string and still compile. IF
// NOT EXISTS leaves an existing table as it is, so a column changed here does not reach a database
// already created.
#define MZ_SQL_TABLES(ID)                                                                            \
  "CREATE TABLE IF NOT EXISTS players(key TEXT PRIMARY KEY, name TEXT NOT NULL,"                     \
  " name_hidden INTEGER NOT NULL DEFAULT 0)",                                                        \
      "CREATE TABLE IF NOT EXISTS submissions(id " ID                                                \
      ", hash TEXT NOT NULL UNIQUE,"                                                                 \
      " player TEXT NOT NULL, level INTEGER NOT NULL, code TEXT NOT NULL, replay TEXT NOT NULL,"     \
      " status TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '', frames BIGINT NOT NULL DEFAULT 0,"    \
      " steps BIGINT NOT NULL DEFAULT 0, created BIGINT NOT NULL, taken BIGINT NOT NULL DEFAULT 0)", \
      "CREATE INDEX IF NOT EXISTS submissions_queue ON submissions(status, id)",                     \
      "CREATE INDEX IF NOT EXISTS submissions_player ON submissions(player)",                        \
      "CREATE TABLE IF NOT EXISTS entries(level INTEGER NOT NULL, code TEXT NOT NULL,"               \
      " player TEXT NOT NULL, submission BIGINT NOT NULL, frames BIGINT NOT NULL,"                   \
      " steps BIGINT NOT NULL, seq BIGINT NOT NULL, hidden INTEGER NOT NULL DEFAULT 0,"              \
      " PRIMARY KEY(level, code, player))",                                                          \
      "CREATE INDEX IF NOT EXISTS entries_rank ON entries(level, code, steps, frames, seq)",         \
      "CREATE INDEX IF NOT EXISTS entries_player ON entries(player)"

// The engines differ only in how the id numbers itself: SQLite does it for a column declared
// exactly INTEGER PRIMARY KEY, PostgreSQL through BIGSERIAL's sequence.
inline const char* const kSchema[] = {MZ_SQL_TABLES("INTEGER PRIMARY KEY")};
inline const char* const kSchemaPostgres[] = {MZ_SQL_TABLES("BIGSERIAL PRIMARY KEY")};
#undef MZ_SQL_TABLES

// Only the name is replaced on a conflict: name_hidden keeps its value, so a hidden player stays
// hidden after a rename.
inline constexpr const char* kSetName =
    "INSERT INTO players(key, name) VALUES($1, $2) ON CONFLICT(key) DO UPDATE SET name = excluded.name";
// A hash already stored changes nothing, whatever its status: a refused run sent again is not
// queued again.
inline constexpr const char* kInsertSubmission =
    "INSERT INTO submissions(hash, player, level, code, replay, status, created)"
    " VALUES($1, $2, $3, $4, $5, 'pending', $6) ON CONFLICT(hash) DO NOTHING";
inline constexpr const char* kFindSubmission =
    "SELECT id, hash, player, level, code, status, reason FROM submissions WHERE hash = $1";
inline constexpr const char* kTakeJobSqlite =
    "UPDATE submissions SET status = 'running', taken = $1 WHERE id = (SELECT id FROM submissions"
    " WHERE status = 'pending' ORDER BY id LIMIT 1) RETURNING id, player, replay";
// Many workers take from one queue: a row another worker holds is skipped, not waited for.
inline constexpr const char* kTakeJobPostgres =
    "UPDATE submissions SET status = 'running', taken = $1 WHERE id = (SELECT id FROM submissions"
    " WHERE status = 'pending' ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING id, player, replay";
// A refused run's replay is not kept.
inline constexpr const char* kFinishSubmission =
    "UPDATE submissions SET status = $1, reason = $2, frames = $3, steps = $4,"
    " replay = CASE WHEN $1 = 'accepted' THEN replay ELSE '' END WHERE id = $5";
// Fewer steps win, then fewer frames. Against an entry of 120 steps and 900 frames, a run of 120
// and 850 replaces it, while an equal 120 and 900 does not, so the earlier run keeps its place.
// The hidden flag is not updated, so a hidden entry stays hidden when a better run takes it over.
inline constexpr const char* kKeepBest =
    "INSERT INTO entries(level, code, player, submission, frames, steps, seq)"
    " SELECT level, code, player, id, frames, steps, id FROM submissions WHERE id = $1"
    " ON CONFLICT(level, code, player) DO UPDATE SET submission = excluded.submission,"
    " frames = excluded.frames, steps = excluded.steps, seq = excluded.seq"
    " WHERE excluded.steps < entries.steps OR"
    " (excluded.steps = entries.steps AND excluded.frames < entries.frames)";
inline constexpr const char* kRequeueStale =
    "UPDATE submissions SET status = 'pending' WHERE status = 'running' AND taken < $1";
inline constexpr const char* kPendingCount = "SELECT COUNT(*) FROM submissions WHERE status = 'pending'";

// ROW_NUMBER gives no shared ranks: equal steps and frames are ordered by seq, the submission's
// id. Hidden entries are filtered out before numbering and leave no gap. The join drops an entry
// whose player has no row in players, so a name must be set before a run is listed. A hidden name
// shows the key's first 8 characters: key 3fa94c01d7 becomes player-3fa94c01.
#define MZ_SQL_RANKED                                                                              \
  "SELECT ROW_NUMBER() OVER (ORDER BY e.steps, e.frames, e.seq) AS rank, e.submission, e.player,"  \
  " CASE WHEN p.name_hidden = 1 THEN 'player-' || substr(e.player, 1, 8) ELSE p.name END AS name," \
  " e.frames, e.steps FROM entries e JOIN players p ON p.key = e.player"                           \
  " WHERE e.level = $1 AND e.code = $2 AND e.hidden = 0"
inline constexpr const char* kBoardTop =
    "SELECT rank, submission, player, name, frames, steps FROM (" MZ_SQL_RANKED
    ") ranked ORDER BY rank LIMIT $3 OFFSET $4";
// The player is filtered outside the subquery, after the whole board is numbered; inside it, a
// player's only row would come out as rank 1.
inline constexpr const char* kBoardOwnRank = "SELECT rank FROM (" MZ_SQL_RANKED ") ranked WHERE player = $3";
#undef MZ_SQL_RANKED
// A listed entry's replay: only of an accepted run still on its board.
inline constexpr const char* kEntryReplay =
    "SELECT s.replay FROM entries e JOIN submissions s ON s.id = e.submission"
    " WHERE e.submission = $1 AND e.hidden = 0 AND s.status = 'accepted'";
inline constexpr const char* kBoardCount =
    "SELECT COUNT(*) FROM entries WHERE level = $1 AND code = $2 AND hidden = 0";

inline constexpr const char* kDeleteEntries = "DELETE FROM entries WHERE player = $1";
inline constexpr const char* kDeleteSubmissions = "DELETE FROM submissions WHERE player = $1";
inline constexpr const char* kHideName = "UPDATE players SET name_hidden = 1 WHERE key = $1";
// An entry carries the id of its current best run, so the id of a run since replaced matches
// nothing.
inline constexpr const char* kHideEntry = "UPDATE entries SET hidden = 1 WHERE submission = $1";

}  // namespace mz::server::sql
