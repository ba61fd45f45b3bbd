#pragma once
// The online page of the settings: the name shown on the boards and the board server's address
// as text fields (click one to type into it; Enter or Save keeps both), and "Delete my online
// runs", shown once a key pair exists, which asks once more before the signed request goes.
// A name or address that cannot be used is not kept; the line under its field says why.
// Escape or Back goes back to the settings. Keys typed here go to the field only: the settings'
// own page is hidden meanwhile, so Enter presses none of its buttons.

#include "menus/typed_text.h"
#include "platform/core/component.h"

namespace mz {

class Text;

class OnlinePanel : public Component {
 public:
  Object* panel = nullptr;
  Object* settings = nullptr;  // the settings' own page, hidden while this one shows
  Text* name = nullptr;
  Text* nameMessage = nullptr;
  Text* server = nullptr;
  Text* serverMessage = nullptr;
  Object* deleteButton = nullptr;
  Text* deleteLabel = nullptr;
  Text* deleteMessage = nullptr;

  OnlinePanel();
  bool runsWhilePaused() const override { return true; }
  void start() override;
  void update() override;
  void Open();
  void Close();
  void Save();
  void TypeName();
  void TypeServer();
  void Delete();
  bool holdsEscape() const;

 private:
  void show();
  TypedText name_, server_;
  TypedText* focus_ = &name_;
  bool confirming_ = false;
  bool deleteAsked_ = false;  // this time the page is open: the answer is shown
  bool caret_ = true;
  long openedFrame_ = -1;
  long escapeFrame_ = -1;
};

}  // namespace mz
