#include "menus/typed_text.h"

#include <cctype>
#include <cmath>

#include "platform/core/input.h"

namespace mz {
namespace {

// The character a key types, or 0: letters (capitals with Shift), digits from either row, and
// the few signs a name or an address needs. The keyboard's own layout is not known here; a
// sign it puts elsewhere can be pasted.
char typedChar(Key k, bool shift) {
  const std::string_view name = keyName(k);
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
    return static_cast<char>(shift ? std::toupper(static_cast<unsigned char>(name[0]))
                                   : std::tolower(static_cast<unsigned char>(name[0])));
  for (std::string_view prefix : {"Num", "Keypad"})
    if (name.size() == prefix.size() + 1 && name.starts_with(prefix) &&
        std::isdigit(static_cast<unsigned char>(name.back())))
      return name.back();
  switch (k) {
    case Key::Space:
      return ' ';
    case Key::Period:
    case Key::KeypadPeriod:
      return '.';
    case Key::Minus:
      return shift ? '_' : '-';
    case Key::KeypadMinus:
      return '-';
    case Key::Slash:
      return '/';
    case Key::Semicolon:
      return shift ? ':' : 0;
    default:
      return 0;
  }
}

}  // namespace

void TypedText::add(char c) {
  if (text_.size() >= limit_) return;
  if (const char kept = keep_(c)) text_ += kept;
}

void TypedText::set(const std::string& text) {
  text_.clear();
  for (char c : text) add(c);
}

bool TypedText::take(const Input& in) {
  const size_t before = text_.size();
  bool erased = false;
  const bool shift = in.key(Key::LeftShift) || in.key(Key::RightShift);
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    const Key key = static_cast<Key>(k);
    if (!in.keyDown(key)) continue;
    if (const char c = typedChar(key, shift))
      add(c);
    else if (key == Key::Backspace && !text_.empty()) {
      text_.pop_back();
      erased = true;
    }
  }
  // Pasted text may come with a line end or other characters around it: only what the field
  // keeps counts.
  for (char c : in.pasted()) add(c);
  return erased || text_.size() != before;
}

bool TypedText::caretAt(double time) { return std::fmod(time, 2 * kBlinkSeconds) < kBlinkSeconds; }

std::string TypedText::shown(bool caret, const std::string& prompt) const {
  if (text_.empty()) return (caret ? "|" : " ") + prompt;
  return text_ + (caret && text_.size() < limit_ ? "|" : "");
}

}  // namespace mz
