#pragma once
// The keys page of the settings: one row per action with its keys and pad buttons. "Change"
// waits for the next key or pad button and binds it to the row's action; Escape cancels.
// A key taken from another action says so. Bindings are saved at once.

#include <optional>
#include <string>

#include "control/controls.h"
#include "platform/core/component.h"

namespace mz {

class Text;

class KeysPanel : public Component {
 public:
  Object* panel = nullptr;
  Text* message = nullptr;  // what is awaited, or the conflict just resolved

  bool runsWhilePaused() const override { return true; }
  void start() override;
  void update() override;
  void Open();
  void Close();
  void ResetDefaults();
  // The next key or pad button goes to `a`.
  void listenFor(Action a);
  bool holdsEscape() const;

 private:
  void bound(std::optional<Action> lost, const std::string& what);
  std::optional<Action> listening_;
  long listenFrame_ = -1;
  long escapeFrame_ = -1;
};

class KeyBindingRow : public Component {
 public:
  std::string action;  // the action's stable id, "SteerForward" …
  Text* value = nullptr;

  bool runsWhilePaused() const override { return true; }
  void update() override;
  void Change();
};

// The action of a stable id ("SteerForward"), if there is one.
std::optional<Action> actionFromId(const std::string& id);

}  // namespace mz
