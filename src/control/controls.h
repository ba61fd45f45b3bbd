#pragma once
// The game's actions and the keys and pad buttons bound to them. Components ask for an action,
// never for a key, so one key does one thing and a player can rebind any of them.

#include <initializer_list>
#include <vector>

#include "platform/core/input.h"
#include "platform/ui/ui_language.h"

namespace mz {

enum class Action {
  SteerForward,
  SteerBack,
  SteerLeft,
  SteerRight,
  TurnViewLeft,
  TurnViewRight,
  Pause,
  Hint,
  Map,
  Restart,
  Damage,
  ZoomIn,
  ZoomOut,
  Controls,
  Minimap,
  Count
};

struct Binding {
  std::vector<Key> keys;
  std::vector<PadButton> pads;
  bool operator==(const Binding&) const = default;
};

struct ActionDefault {
  Action action;
  const char* id;    // stable, for the settings
  const char* name;  // what the controls panel shows
  std::initializer_list<Key> keys;
  std::initializer_list<PadButton> pads;
};

// One row per action, in the order of the enum. The mouse wheel zooms as well, and the left
// stick steers; neither is a binding.
inline constexpr ActionDefault kActionDefaults[] = {
    {Action::SteerForward, "SteerForward", N_("Roll forward"), {Key::W, Key::Up}, {PadButton::DpadUp}},
    {Action::SteerBack, "SteerBack", N_("Roll back"), {Key::S, Key::Down}, {PadButton::DpadDown}},
    {Action::SteerLeft, "SteerLeft", N_("Roll left"), {Key::A}, {PadButton::DpadLeft}},
    {Action::SteerRight, "SteerRight", N_("Roll right"), {Key::D}, {PadButton::DpadRight}},
    {Action::TurnViewLeft,
     "TurnViewLeft",
     N_("Turn view left"),
     {Key::Left, Key::Q},
     {PadButton::LeftShoulder}},
    {Action::TurnViewRight,
     "TurnViewRight",
     N_("Turn view right"),
     {Key::Right, Key::E},
     {PadButton::RightShoulder}},
    {Action::Pause, "Pause", N_("Pause"), {Key::Escape, Key::P}, {PadButton::Start}},
    {Action::Hint, "Hint", N_("Show or hide the hint"), {Key::H}, {PadButton::Y}},
    {Action::Map, "Map", N_("Open or close the map"), {Key::M}, {PadButton::Back}},
    {Action::Restart, "Restart", N_("Restart the level"), {Key::R}, {}},
    {Action::Damage, "Damage", N_("Lose a quarter of health"), {Key::K}, {}},
    {Action::ZoomIn, "ZoomIn", N_("Zoom in"), {Key::Equals, Key::KeypadPlus}, {}},
    {Action::ZoomOut, "ZoomOut", N_("Zoom out"), {Key::Minus, Key::KeypadMinus}, {}},
    {Action::Controls, "Controls", N_("Show the controls"), {Key::F1}, {}},
    {Action::Minimap, "Minimap", N_("Show or hide the minimap"), {Key::N}, {}},
};
static_assert(std::size(kActionDefaults) == static_cast<size_t>(Action::Count),
              "every action needs a default");

class Controls {
 public:
  static const Binding& binding(Action a);
  static void setBinding(Action a, Binding b);
  static void resetToDefaults();

  static const char* id(Action a);
  static const char* name(Action a);

  // Any bound key or pad button held, or gone down in this frame.
  static bool held(const Input& input, Action a);
  static bool pressed(const Input& input, Action a);

  // Points the "Horizontal" and "Vertical" axes at the steering bindings; call it after a change.
  static void apply(Input& input);
};

}  // namespace mz
