/*
 * Offers the last played level again with the same maze code. start() decides once whether the
 * button shows and writes its label. Again() then either types the code into the page's box or,
 * with no box, pins it and loads the level itself.
 */
#include "menus/again_button.h"

#include "level/level_flags.h"
#include "level/maze_code.h"
#include "menus/level_select_page.h"
#include "menus/maze_code_entry.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_language.h"
#include "rules/watching.h"

namespace mz {

void AgainButton::start() {
  const auto& last = MazeCodes::lastPlayed;
  // Both ends count: a button for levels 1 to 10 stays hidden when the last level was 12.
  const bool offered = last && last->level >= firstLevel && last->level <= lastLevel && !Watching::active;
  object().setActive(offered);
  if (!offered) return;
  if (auto* text = label ? label->getComponent<Text>() : nullptr)
    text->text = translate(N_("Again: this maze")) + "\n" +
                 translated(N_("Level %s"), {std::to_string(last->level)}) + "  \u00b7  " + last->code.text();
}

void AgainButton::update() {
  // On the finish panel Enter (pad A) presses it too: the panel shows only for a moment.
  const Input& in = engine().input();
  if (!entry && (in.keyDown(Key::Enter) || in.padDown(PadButton::A))) Again();
}

void AgainButton::Again() {
  const auto last = MazeCodes::lastPlayed;
  if (!last) return;
  if (auto* codeBox = entry ? entry->getComponent<MazeCodeEntry>() : nullptr) {
    LevelFlags::select(last->level);
    codeBox->type(last->code.text());
    codeBox->Go();
    return;
  }
  // Pinning comes first, so the code is already set when the scene load is requested.
  MazeCodes::pin(last->level, last->code);
  engine().loadScene(levelSceneName(last->level));
}

}  // namespace mz
