#include "menus/maze_code_entry.h"

#include <cctype>
#include <cmath>

#include "level/level_flags.h"
#include "level/maze_code.h"
#include "menus/level_select_page.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/notice_board.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_language.h"

namespace mz {
namespace {

// The character a key types into a code, or 0: letters, and digits from either row.
char typedChar(Key k) {
  const std::string_view name = keyName(k);
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) return name[0];
  for (std::string_view prefix : {"Num", "Keypad"})
    if (name.size() == prefix.size() + 1 && name.starts_with(prefix) &&
        std::isdigit(static_cast<unsigned char>(name.back())))
      return name.back();
  return 0;
}

}  // namespace

void MazeCodeEntry::start() { show(); }

void MazeCodeEntry::add(char c) {
  if (typed_.size() < static_cast<size_t>(MazeCode::kLength))
    typed_ += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void MazeCodeEntry::type(const std::string& code) {
  typed_.clear();
  for (char c : code) add(c);
  show();
}

void MazeCodeEntry::update() {
  const Input& in = engine().input();
  bool changed = false;
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    const Key key = static_cast<Key>(k);
    if (!in.keyDown(key)) continue;
    if (const char c = typedChar(key); c && typed_.size() < static_cast<size_t>(MazeCode::kLength)) {
      add(c);
      changed = true;
    } else if (key == Key::Backspace && !typed_.empty()) {
      typed_.pop_back();
      changed = true;
    }
  }
  // A pasted code may come with spaces, dashes or a line end around it: only its letters and
  // digits count.
  for (char c : in.pasted())
    if (std::isalnum(static_cast<unsigned char>(c))) {
      add(c);
      changed = true;
    }
  const bool caret = std::fmod(engine().time().time, 2 * kBlinkSeconds) < kBlinkSeconds;
  if (changed || caret != caretShown_) {
    caretShown_ = caret;
    show();
  }
  if (in.keyDown(Key::Enter) && !typed_.empty()) Go();
}

void MazeCodeEntry::Go() {
  std::string error;
  const std::optional<MazeCode> code = MazeCode::parse(typed_, &error);
  if (!code) {
    sayNotice(scene(), translated(N_("Bad maze code '%s'"), {typed_}) + error.substr(error.find(':')));
    return;
  }
  auto* page = play ? play->getComponent<LevelSelectPage>() : nullptr;
  if (!page) return;
  if (const std::string why = page->refusal(); !why.empty()) {
    sayNotice(scene(), why);
    return;
  }
  for (int n = 1; n <= LevelFlags::kLevelCount; ++n)
    if (LevelFlags::l[n] && levelStartable(n)) {
      MazeCodes::pin(n, *code);
      engine().loadScene(levelSceneName(n));
      return;
    }
}

void MazeCodeEntry::show() {
  auto* text = field ? field->getComponent<Text>() : nullptr;
  if (!text) return;
  // No bar once the code is whole: nothing more goes in.
  const bool full = typed_.size() >= static_cast<size_t>(MazeCode::kLength);
  const std::string caret = caretShown_ && !full ? "|" : "";
  text->text =
      typed_.empty() ? (caretShown_ ? "|" : " ") + translate(N_("Type or paste a code")) : typed_ + caret;
}

}  // namespace mz
