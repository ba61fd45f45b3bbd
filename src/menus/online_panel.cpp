/*
 * Edits the player's board name and server address and requests the deletion of their online runs.
 * Open loads both fields from the store and points focus_ at the one that receives typing; update
 * feeds it input and redraws, and Save checks and stores each value. Deletion takes two clicks,
 * after which update follows its progress in OnlineBoards and reports it.
 */
#include "menus/online_panel.h"

#include "level/online_boards.h"
#include "level/player_name.h"
#include "menus/menu_keys.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/text_mark.h"
#include "platform/services/ads.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_language.h"

namespace mz {
namespace {

constexpr size_t kNameLength = 16;
constexpr size_t kAddressLength = 200;

// What a field keeps: printable ASCII; the rules of names and addresses say the rest.
char printable(char c) { return c >= ' ' && c < 0x7f ? c : 0; }

std::string refusedBecause(const std::string& problem) {
  return translated(N_("Not kept: %s"), {translate(problem)});
}

}  // namespace

OnlinePanel::OnlinePanel() : name_(kNameLength, printable), server_(kAddressLength, printable) {}

void OnlinePanel::start() { panel->setActive(false); }

void OnlinePanel::Open() {
  const SettingsStore& store = engine().store();
  name_.set(store.getString(kBoardNameSetting, ""));
  // With no address stored, the field starts with the server from the game's own settings.
  server_.set(store.getString(kBoardServerSetting, engine().ads().settings.boardServer));
  focus_ = &name_;
  confirming_ = false;
  deleteAsked_ = false;
  nameMessage->text = N_("1 to 16 letters, digits, spaces and _ - .");
  serverMessage->text = N_("An http:// or https:// address; none: no boards");
  deleteMessage->text = "";
  panel->setActive(true);
  if (settings) settings->setActive(false);
  // Lets update ignore a back press in this frame, so the press that opened the panel cannot close
  // it again.
  openedFrame_ = engine().time().frameCount;
  show();
}

void OnlinePanel::Close() {
  // Without this check, a Close on a hidden panel would bring up the settings screen.
  if (!panel->activeSelf()) return;
  panel->setActive(false);
  if (settings) settings->setActive(true);
}

void OnlinePanel::TypeName() {
  focus_ = &name_;
  // Turning to a field withdraws a half-made deletion, so the next Delete click asks again.
  confirming_ = false;
  show();
}

void OnlinePanel::TypeServer() {
  focus_ = &server_;
  confirming_ = false;
  show();
}

bool OnlinePanel::holdsEscape() const {
  // The closing frame still counts, so a component that runs later in it can leave the same press
  // alone.
  return panel->activeSelf() || escapeFrame_ == engine().time().frameCount;
}

void OnlinePanel::Save() {
  confirming_ = false;
  show();
  SettingsStore& store = engine().store();
  const std::string& typedName = name_.text();
  // Name and address are judged separately: a refused name does not stop a good address from being
  // stored, and the reverse holds too.
  if (const auto problem = nameProblem(typedName)) {
    nameMessage->text = refusedBecause(*problem);
  } else {
    store.setString(kBoardNameSetting, typedName);
    nameMessage->text = N_("Kept: your runs show under this name");
  }
  const std::string& typedServer = server_.text();
  // Tested before the address check because an empty field is a valid choice, meaning no boards.
  if (typedServer.empty()) {
    store.setString(kBoardServerSetting, "");
    serverMessage->text = N_("Kept: no board server");
  } else if (const auto problem = serverAddressProblem(typedServer)) {
    serverMessage->text = refusedBecause(*problem);
  } else {
    store.setString(kBoardServerSetting, typedServer);
    serverMessage->text = N_("Kept: boards come from this server");
  }
}

void OnlinePanel::Delete() {
  // The first click only arms the deletion and returns; the second reaches the request below.
  // Open, Save and a change of field disarm it.
  if (!confirming_) {
    confirming_ = true;
    deleteMessage->text = N_("Every run and board entry of yours goes. Click again to delete them");
    show();
    return;
  }
  confirming_ = false;
  if (auto* boards = engine().parts().find<OnlineBoards>()) {
    boards->deleteRuns();
    // Makes update start reporting. Open clears it, so a reopened panel does not repeat an old
    // result.
    deleteAsked_ = true;
  } else
    deleteMessage->text = N_("Online boards are not available in this game");
  show();
}

void OnlinePanel::update() {
  if (!panel->activeSelf()) return;
  const Input& in = engine().input();
  const long frame = engine().time().frameCount;
  if (frame != openedFrame_ && backPressed(in)) {
    Close();
    escapeFrame_ = frame;
    return;
  }
  // Typing is taken in before Enter is looked at, so characters that arrive in the same frame are
  // part of what Save stores.
  bool changed = focus_->take(in);
  if (in.keyDown(Key::Enter)) Save();
  const bool caret = TypedText::caretAt(engine().time().time);
  // The caret is compared with its last state, so an idle panel redraws only when the blink flips.
  if (caret != caret_) {
    caret_ = caret;
    changed = true;
  }
  if (auto* boards = engine().parts().find<OnlineBoards>(); boards && deleteAsked_) {
    const OnlineDeletion d = boards->deletion();
    switch (d.state) {
      case OnlineDeletion::State::None:
        break;
      case OnlineDeletion::State::Sending:
        deleteMessage->text = N_("Deleting your runs on the board server...");
        break;
      case OnlineDeletion::State::Deleted:
        deleteMessage->text =
            translated(N_("Deleted: %s board entries of yours are gone"), {std::to_string(d.entries)});
        break;
      case OnlineDeletion::State::Failed:
        deleteMessage->text = translated(N_("Nothing was deleted: %s"), {translate(d.reason)});
        break;
    }
  }
  if (changed) show();
}

void OnlinePanel::show() {
  // Only the focused field gets a caret and a prompt; an empty field without focus stays blank.
  name->text =
      name_.shown(caret_ && focus_ == &name_, focus_ == &name_ ? translate(N_("Type your name")) : "");
  server->text = server_.shown(caret_ && focus_ == &server_,
                               focus_ == &server_ ? translate(N_("Type the address")) : "");
  // The button shows only while a player key is stored, and is checked again at each redraw.
  if (deleteButton) deleteButton->setActive(!engine().store().getString(kPlayerKeySetting, "").empty());
  if (deleteLabel) deleteLabel->text = confirming_ ? N_("Yes, delete them") : N_("Delete my online runs");
}

}  // namespace mz
