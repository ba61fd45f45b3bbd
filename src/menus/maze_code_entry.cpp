/*
 * Collects a maze code from the keyboard, redraws the box when its text or caret changes, and
 * starts a level with the code on Enter or Go. Go first parses the code, then asks the page
 * whether it would refuse, and only then pins the code and loads the scene. Either rejection shows
 * a notice and leaves the typed text as it is.
 */
#include "menus/maze_code_entry.h"

#include <cctype>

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

// Letters and digits, as capitals; a pasted code's spaces and dashes are left out.
char codeChar(char c) {
  // The casts are needed because isalnum and toupper are undefined for negative char values.
  return std::isalnum(static_cast<unsigned char>(c))
             ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
             : 0;
}

}  // namespace

MazeCodeEntry::MazeCodeEntry() : typed_(MazeCode::kLength, codeChar) {}

void MazeCodeEntry::start() { show(); }

void MazeCodeEntry::type(const std::string& code) {
  typed_.set(code);
  show();
}

void MazeCodeEntry::update() {
  const Input& in = engine().input();
  const bool changed = typed_.take(in);
  const bool caret = TypedText::caretAt(engine().time().time);
  if (changed || caret != caretShown_) {
    caretShown_ = caret;
    show();
  }
  if (in.keyDown(Key::Enter) && !typed_.text().empty()) Go();
}

void MazeCodeEntry::Go() {
  std::string error;
  const std::string& typed = typed_.text();
  const std::optional<MazeCode> code = MazeCode::parse(typed, &error);
  if (!code) {
    // Keeps the error from its first colon on, behind the translated opening. Each error from
    // parse needs a colon, since substr throws when find returns npos.
    sayNotice(scene(), translated(N_("Bad maze code '%s'"), {typed}) + error.substr(error.find(':')));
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
      // Pinned before the load, so the scene finds the code in place.
      MazeCodes::pin(n, *code);
      engine().loadScene(levelSceneName(n));
      return;
    }
}

void MazeCodeEntry::show() {
  auto* text = field ? field->getComponent<Text>() : nullptr;
  if (!text) return;
  text->text = typed_.shown(caretShown_, translate(N_("Type or paste a code")));
}

}  // namespace mz
