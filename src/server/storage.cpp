/*
 * Translates submission statuses to and from text, and picks the storage engine by the form of the
 * address.
 */
#include "server/storage.h"

namespace mz::server {

const char* statusName(SubmissionStatus status) {
  switch (status) {
    case SubmissionStatus::Pending:
      return "pending";
    case SubmissionStatus::Running:
      return "pending";  // the submitter waits either way
    case SubmissionStatus::Accepted:
      return "accepted";
    case SubmissionStatus::Refused:
      return "refused";
  }
  return "pending";
}

// Not the exact inverse of statusName, which writes Running as "pending", so that status does not
// survive a round trip. Unknown text becomes Pending.
SubmissionStatus statusFromName(const std::string& name) {
  if (name == "accepted") return SubmissionStatus::Accepted;
  if (name == "refused") return SubmissionStatus::Refused;
  if (name == "running") return SubmissionStatus::Running;
  return SubmissionStatus::Pending;
}

bool isPostgresAddress(const std::string& db) {
  return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

std::unique_ptr<Storage> openStorage(const std::string& db) {
  if (isPostgresAddress(db)) return openPostgresStorage(db);
  return openSqliteStorage(db);
}

}  // namespace mz::server
