/*
 * Keeps one process-wide table of bindings, indexed by Action, that starts as a copy of
 * kActionDefaults. Queries look up an action's row and ask Input about each key and button in it.
 * Steering also goes through the input axes, which learn of the table only when apply runs.
 */
#include "control/controls.h"

#include <algorithm>
#include <array>

namespace mz {
namespace {

constexpr size_t kActions = static_cast<size_t>(Action::Count);

// Lookups use the enum value as the row number, so a misplaced row would give an action another
// one's keys and id. The check runs at compile time.
constexpr bool rowsInEnumOrder() {
  for (size_t i = 0; i < kActions; ++i)
    if (kActionDefaults[i].action != static_cast<Action>(i)) return false;
  return true;
}
static_assert(rowsInEnumOrder(), "kActionDefaults rows must follow the order of Action");

std::array<Binding, kActions> defaults() {
  std::array<Binding, kActions> b;
  for (size_t i = 0; i < kActions; ++i) b[i] = {kActionDefaults[i].keys, kActionDefaults[i].pads};
  return b;
}

// Built on first use, so it is ready even if called during static initialisation.
std::array<Binding, kActions>& bindings() {
  static std::array<Binding, kActions> current = defaults();
  return current;
}

// Clamps an out-of-range action to the last row, so binding(Action::Count) returns Minimap's
// binding; the other functions test the range first.
size_t index(Action a) { return std::min(static_cast<size_t>(a), kActions - 1); }

}  // namespace

const Binding& Controls::binding(Action a) { return bindings()[index(a)]; }

void Controls::setBinding(Action a, Binding b) {
  if (a < Action::Count) bindings()[index(a)] = std::move(b);
}

void Controls::resetToDefaults() { bindings() = defaults(); }

const char* Controls::id(Action a) { return a < Action::Count ? kActionDefaults[index(a)].id : ""; }
const char* Controls::name(Action a) { return a < Action::Count ? kActionDefaults[index(a)].name : ""; }

bool Controls::held(const Input& input, Action a) {
  if (a >= Action::Count) return false;
  const Binding& b = binding(a);
  return std::any_of(b.keys.begin(), b.keys.end(), [&](Key k) { return input.key(k); }) ||
         std::any_of(b.pads.begin(), b.pads.end(), [&](PadButton p) { return input.pad(p); });
}

bool Controls::pressed(const Input& input, Action a) {
  if (a >= Action::Count) return false;
  const Binding& b = binding(a);
  return std::any_of(b.keys.begin(), b.keys.end(), [&](Key k) { return input.keyDown(k); }) ||
         std::any_of(b.pads.begin(), b.pads.end(), [&](PadButton p) { return input.padDown(p); });
}

// Each axis takes its negative side first: left before right, back before forward.
void Controls::apply(Input& input) {
  const Binding &left = binding(Action::SteerLeft), &right = binding(Action::SteerRight);
  const Binding &back = binding(Action::SteerBack), &forward = binding(Action::SteerForward);
  input.setAxisKeys(Input::kHorizontal, left.keys, right.keys);
  input.setAxisPads(Input::kHorizontal, left.pads, right.pads);
  input.setAxisKeys(Input::kVertical, back.keys, forward.keys);
  input.setAxisPads(Input::kVertical, back.pads, forward.pads);
}

}  // namespace mz
