#pragma once
// A line typed into a text field of the menus (a level page's maze code, the online settings'
// name and server address): keys typed this frame, Ctrl+V's paste, Backspace taking the last
// character back, and a blinking bar where the next character goes. Each field says which
// characters it keeps and how long it may grow.

#include <cstddef>
#include <string>

namespace mz {

class Input;

class TypedText {
 public:
  static constexpr double kBlinkSeconds = 0.5;
  // The character a field keeps for `c` (it may change its case), or 0 to leave it out.
  using Keep = char (*)(char c);

  TypedText(size_t limit, Keep keep) : limit_(limit), keep_(keep) {}

  // Takes this frame's keys and paste; whether the text changed.
  bool take(const Input& in);
  // The text as if `text` had been typed into an empty field.
  void set(const std::string& text);
  const std::string& text() const { return text_; }
  // Whether the bar shows at `time` (seconds); it blinks.
  static bool caretAt(double time);
  // The text with the bar, or `prompt` after it while nothing is typed. No bar once the field
  // is full: nothing more goes in.
  std::string shown(bool caret, const std::string& prompt) const;

 private:
  void add(char c);
  std::string text_;
  size_t limit_;
  Keep keep_;
};

}  // namespace mz
