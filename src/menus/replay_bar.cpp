/*
 * Copies the state of Watching onto the bar each frame while a run is watched; whether the bar
 * shows is settled once, in start().
 */
#include "menus/replay_bar.h"

#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_language.h"
#include "rules/watching.h"

namespace mz {
namespace {

constexpr Vec4 kLit{0.2f, 0.74f, 0.36f, 1};
constexpr Vec4 kUnlit{0.26f, 0.3f, 0.42f, 1};

}  // namespace

void ReplayBar::start() {
  if (bar) bar->setActive(Watching::active);
}

void ReplayBar::update() {
  if (!Watching::active) return;
  if (progress) progress->fillAmount = Watching::progress;
  // The label names what a press will do, not the present state.
  if (holdLabel) holdLabel->text = Watching::held ? N_("Play") : N_("Pause");
  for (auto [button, speed] : {std::pair{speed1, 1}, {speed2, 2}, {speed4, 4}})
    if (button) button->color = Watching::speed == speed ? kLit : kUnlit;
}

}  // namespace mz
