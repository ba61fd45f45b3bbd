#pragma once
// A PostgreSQL database for a test: the cluster named by MAZEROLL_TEST_POSTGRES (what
// scripts/pg-test-cluster run sets), or one the test starts and stops itself. Each gets a
// schema of its own, so tests sharing a cluster never see each other's tables. Empty when no
// PostgreSQL server is installed: the test skips then, and only then.

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <pqxx/pqxx>
#include <string>

namespace mz::test {

class PostgresForTest {
 public:
  PostgresForTest() {
    std::string base;
    if (const char* given = std::getenv("MAZEROLL_TEST_POSTGRES"); given && *given) {
      base = given;
    } else {
      char pattern[] = "/tmp/mzpg-XXXXXX";
      if (!::mkdtemp(pattern)) return;
      ownDir_ = pattern;
      FILE* p = ::popen(
          (std::string(MAZEROLL_SOURCE_DIR "/scripts/pg-test-cluster start ") + ownDir_).c_str(), "r");
      char line[512] = {};
      if (p && std::fgets(line, sizeof line, p)) base = line;
      const int status = p ? ::pclose(p) : -1;
      if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        notInstalled_ = true;
        return;
      }
      while (!base.empty() && (base.back() == '\n' || base.back() == '\r')) base.pop_back();
      if (status != 0) {
        error_ = "scripts/pg-test-cluster start failed";
        return;
      }
    }
    base_ = base;
  }
  ~PostgresForTest() {
    // A cluster that does not stop is removed with the test machine's temporary files.
    if (!ownDir_.empty() &&
        std::system((std::string(MAZEROLL_SOURCE_DIR "/scripts/pg-test-cluster stop ") + ownDir_).c_str()) !=
            0)
      std::fprintf(stderr, "could not stop the PostgreSQL cluster in %s\n", ownDir_.c_str());
  }
  PostgresForTest(const PostgresForTest&) = delete;
  PostgresForTest& operator=(const PostgresForTest&) = delete;

  bool notInstalled() const { return notInstalled_; }
  const std::string& error() const { return error_; }
  // The address of a schema made for the caller alone; none (see error()) when that failed.
  std::optional<std::string> newDatabase() {
    if (base_.empty()) return std::nullopt;
    const std::string schema = "t" + std::to_string(::getpid()) + "_" + std::to_string(++made_);
    try {
      pqxx::connection c(base_);
      pqxx::work w(c);
      w.exec("CREATE SCHEMA " + schema);
      w.commit();
    } catch (const std::exception& e) {
      error_ = e.what();
      return std::nullopt;
    }
    return base_ + (base_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
  }

 private:
  std::string ownDir_;
  bool notInstalled_ = false;
  std::string error_;
  std::string base_;
  int made_ = 0;
};

}  // namespace mz::test
