/*
 * Collects typed characters in typed_ and shows them after each change. Go parses the text, asks
 * the page's PLAY for a refusal, then pins the code to the selected level and loads it at once,
 * without the wait that PLAY has. The typed text is kept after a refusal, so it can be corrected.
 */
#include "menus/maze_code_entry.h"

#include <cctype>

#include "level/level_flags.h"
#include "level/maze_code.h"
#include "menus/level_select_page.h"
#include "menus/notice.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_language.h"

namespace mz {
namespace {

// The character a key types into a code, or 0: letters, and digits from either row.
char typedChar(Key k) {
  // Works on the key's name: "Num5" or "Keypad5" gives '5', a single letter gives itself, and "F5"
  // matches neither form and gives 0.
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

void MazeCodeEntry::update() {
  const Input& in = engine().input();
  bool changed = false;
  // Keys pressed in the same frame are taken in enum order. Once the code has its full length,
  // further characters are dropped, while Backspace still works.
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    const Key key = static_cast<Key>(k);
    if (!in.keyDown(key)) continue;
    if (const char c = typedChar(key); c && typed_.size() < static_cast<size_t>(MazeCode::kLength)) {
      typed_ += c;
      changed = true;
    } else if (key == Key::Backspace && !typed_.empty()) {
      typed_.pop_back();
      changed = true;
    }
  }
  if (changed) show();
  // Comes after the loop, so a character typed in the same frame as Enter is part of the code.
  if (in.keyDown(Key::Enter) && !typed_.empty()) Go();
}

void MazeCodeEntry::Go() {
  std::string error;
  const std::optional<MazeCode> code = MazeCode::parse(typed_, &error);
  if (!code) {
    // Keeps the parser's message from its colon on, behind a translated opening, so that message
    // has to contain a colon.
    Notice::say(scene(), translated(N_("Bad maze code '%s'"), {typed_}) + error.substr(error.find(':')));
    return;
  }
  auto* page = play ? play->getComponent<LevelSelectPage>() : nullptr;
  if (!page) return;
  if (const std::string why = page->refusal(); !why.empty()) {
    Notice::say(scene(), why);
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
  if (auto* text = field ? field->getComponent<Text>() : nullptr)
    text->text = typed_.empty() ? N_("Type a maze code") : typed_;
}

}  // namespace mz
