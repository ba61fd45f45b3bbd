#pragma once
// The game's log: information and error lines. Tests capture them.

#include <string>
#include <string_view>
#include <vector>

namespace mz {

// The text with control characters (a NUL, a line break) written as \xNN: a name read from a
// file then prints whole, and on one line.
std::string printable(std::string_view text);

class Log {
 public:
  enum class Level { Info, Error };
  struct Line {
    Level level;
    std::string text;
  };

  void info(const std::string& text) { write(Level::Info, text); }
  void error(const std::string& text) { write(Level::Error, text); }

  // Lines are kept in memory while capturing, and printed unless quiet.
  void setCapture(bool capture) { capture_ = capture; }
  void setQuiet(bool quiet) { quiet_ = quiet; }
  // Information lines are printed only while set; errors are printed unless quiet.
  void setPrintInfo(bool print) { printInfo_ = print; }
  const std::vector<Line>& lines() const { return lines_; }
  void clear() { lines_.clear(); }
  bool contains(const std::string& text) const;

 private:
  void write(Level level, const std::string& text);
  bool capture_ = false;
  bool quiet_ = false;
  bool printInfo_ = true;
  std::vector<Line> lines_;
};

}  // namespace mz
