/*
 * Tells the registry how scene data becomes menu components: the name each type goes by, the
 * fields that can be set, those that are required and the methods that can be called by name. The
 * numbered families of level buttons, unlock buttons and page slots are generated by the templates
 * first, and registerMenusComponents then ties everything together and adds a reset for static
 * state. The quoted names are a contract with the scene files, so renaming a C++ member leaves
 * them as they are, while changing a quoted name means changing the scenes too.
 */
#include <utility>

#include "menus/again_button.h"
#include "menus/back_buttons.h"
#include "menus/boards_panel.h"
#include "menus/daily_maze_button.h"
#include "menus/effects.h"
#include "menus/finish_board_line.h"
#include "menus/fps_counter.h"
#include "menus/glav.h"
#include "menus/keys_panel.h"
#include "menus/level_button.h"
#include "menus/level_select_page.h"
#include "menus/market_slider_swipe.h"
#include "menus/maze_code_entry.h"
#include "menus/menu_keys.h"
#include "menus/menus_components.h"
#include "menus/notice.h"
#include "menus/online_panel.h"
#include "menus/pause_panel.h"
#include "menus/push_message_listener.h"
#include "menus/rater.h"
#include "menus/records_panel.h"
#include "menus/replay_bar.h"
#include "menus/saving_notice.h"
#include "menus/settings_panel.h"
#include "menus/unlock_button.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

namespace mz {
namespace {

// Registers "<prefix>N" fields that fill slot N of an array of object references; the
// component uses every one of them, so each is required.
template <class T, class Builder>
void objectSlots(Builder& type, const std::string& prefix, std::array<Object*, 31> T::*member, int first,
                 int last) {
  for (int n = first; n <= last; ++n) {
    // Slots are declared required one by one: prefix "z" with the range 2 to 20 asks for z2, z3
    // and so on up to z20.
    type.required({(prefix + std::to_string(n)).c_str()});
    // The member pointer and slot number are captured by value, because this setter runs during a
    // scene load, after the loop variable is gone.
    type.custom(prefix + std::to_string(n), [member, n](T& c, const nlohmann::json& v, LoadContext& ctx) {
      const std::string path = field::toPath(v);
      // Resolving waits until the deferred work runs, so a path can name an object that is created
      // later in the load. The path is copied, but c and ctx are references, so the component and
      // the context must both stay in place until then.
      ctx.defer([&c, member, n, path, &ctx] { (c.*member)[n] = &ctx.resolve(path, c.object()); });
    });
  }
}

// Registers one level button with the labels of its whole page: lv7 takes lab1 to lab20, lv25
// takes lab21 to lab30. The full range is needed because a press rescales each label of the page,
// not just its own.
template <int N>
void addLevelButton(Registry& r) {
  auto type = r.add<lv<N>>("lv" + std::to_string(N));
  type.field("cam", &LevelButton::cam).required({"cam"});
  const int first = N <= 20 ? 1 : 21;
  // The slots belong to the base class, so the setter takes a LevelButton and works for each lv
  // type.
  objectSlots<LevelButton>(type, "lab", &LevelButton::lab, first, first == 1 ? 20 : 30);
}

// Level 2 goes by the bare name "bue"; the others carry their number, so level 3 is "bue3".
template <int N>
void addUnlockButton(Registry& r) {
  r.add<bue_<N>>(N == 2 ? std::string("bue") : "bue" + std::to_string(N));
}

// Each level is a type of its own, so its number must be a compile-time constant and a run-time
// loop cannot supply it. The fold makes one call per index: First = 1 with indices 0 to 29
// registers levels 1 to 30.
template <int First, int... I>
void addLevelButtons(Registry& r, std::integer_sequence<int, I...>) {
  (addLevelButton<First + I>(r), ...);
}

// Works like addLevelButtons; First = 22 with indices 0 to 8 gives levels 22 to 30.
template <int First, int... I>
void addUnlockButtons(Registry& r, std::integer_sequence<int, I...>) {
  (addUnlockButton<First + I>(r), ...);
}

// Page is the concrete type, while the fields come from the shared base LevelSelectPage. The range
// covers just the levels that have a lock, so registration leaves the slots outside it null, z1
// and b1 among them, and code that walks the arrays must allow for that.
template <class Page>
void addPage(Registry& r, const std::string& name, int first, int last) {
  auto type = r.add<Page>(name);
  type.field("Perehod", &LevelSelectPage::Perehod)
      .field("sen", &LevelSelectPage::sen)
      .required({"Perehod", "sen"});
  objectSlots<LevelSelectPage>(type, "z", &LevelSelectPage::z, first, last);
  objectSlots<LevelSelectPage>(type, "b", &LevelSelectPage::b, first, last);
}

}  // namespace

void registerMenusComponents(Registry& r) {
  r.add<glav>("glav")
      .field("me1", &glav::me1)
      .field("me2", &glav::me2)
      .field("Perehod", &glav::Perehod)
      .method("Menu", &glav::Menu)
      .method("Menu2", &glav::Menu2)
      .required({"me1", "me2", "Perehod"});
  // Nothing is required here, since DailyMazeButton checks both texts for null before writing to
  // them.
  r.add<DailyMazeButton>("DailyMazeButton")
      .field("detail", &DailyMazeButton::detail)
      .field("best", &DailyMazeButton::best)
      .method("Play", &DailyMazeButton::Play);
  // Go asks the object in play for its LevelSelectPage, and without one it starts nothing, so the
  // reference is required.
  r.add<MazeCodeEntry>("MazeCodeEntry")
      .field("field", &MazeCodeEntry::field)
      .field("play", &MazeCodeEntry::play)
      .method("Go", &MazeCodeEntry::Go)
      .required({"field", "play"});
  r.add<AgainButton>("AgainButton")
      .field("entry", &AgainButton::entry)
      .field("label", &AgainButton::label)
      .field("firstLevel", &AgainButton::firstLevel)
      .field("lastLevel", &AgainButton::lastLevel)
      .method("Again", &AgainButton::Again)
      .required({"label"});
  // The builder is kept in a variable so that the loop below can add the numbered methods to it.
  auto records = r.add<RecordsPanel>("RecordsPanel")
                     .field("panel", &RecordsPanel::panel)
                     .field("title", &RecordsPanel::title)
                     .field("list", &RecordsPanel::list)
                     .field("rows", &RecordsPanel::rows)
                     .method("Open", &RecordsPanel::Open)
                     .method("Close", &RecordsPanel::Close)
                     .required({"panel", "list", "rows"});
  // Names count from 1 and rows from 0, so Watch3 calls watch(2). The index is captured by value
  // to outlive the loop.
  for (size_t i = 0; i < RecordsPanel::kShown; ++i)  // Watch1 … Watch8, one per row
    records.method("Watch" + std::to_string(i + 1), [i](RecordsPanel& p) { p.watch(i); });
  auto boards = r.add<BoardsPanel>("BoardsPanel")
                    .field("panel", &BoardsPanel::panel)
                    .field("title", &BoardsPanel::title)
                    .field("status", &BoardsPanel::status)
                    .field("rows", &BoardsPanel::rows)
                    .field("own", &BoardsPanel::own)
                    .field("shared", &BoardsPanel::shared)
                    .field("toggleLabel", &BoardsPanel::toggleLabel)
                    .method("Open", &BoardsPanel::Open)
                    .method("Close", &BoardsPanel::Close)
                    .method("Toggle", &BoardsPanel::Toggle)
                    .method("Race", &BoardsPanel::Race)
                    .required({"panel", "status", "rows"});
  // The limit comes from OnlineBoards, so a change to kShown there also changes which Watch names
  // a scene can call.
  for (size_t i = 0; i < static_cast<size_t>(OnlineBoards::kShown); ++i)  // Watch1 … Watch10, one per row
    boards.method("Watch" + std::to_string(i + 1), [i](BoardsPanel& p) { p.watch(i); });
  r.add<FinishBoardLine>("FinishBoardLine").field("label", &FinishBoardLine::label).required({"label"});
  // The ranges begin at 2 and 22 because the first level of each page needs no unlocking and has
  // no overlay to fill.
  addPage<play>(r, "play", 2, 20);
  addPage<play1>(r, "play1", 22, 30);
  addLevelButtons<1>(r, std::make_integer_sequence<int, 30>{});   // lv1 … lv30
  // The number in make_integer_sequence is a count, not a last level: 19 indices from 2 end at 20.
  // Level 21 has no unlock button, hence two calls instead of one run.
  addUnlockButtons<2>(r, std::make_integer_sequence<int, 19>{});  // bue, bue3 … bue20
  addUnlockButtons<22>(r, std::make_integer_sequence<int, 9>{});  // bue22 … bue30
  r.add<nazad>("nazad")
      .field("n1", &nazad::n1)
      .field("n2", &nazad::n2)
      .field("txt", &nazad::txt)
      .required({"n1", "n2"})
      .method("Glav", &nazad::Glav)
      .method("Menu2", &nazad::Menu2)
      .method("PlayPressed", &nazad::PlayPressed);
  r.add<resume>("resume");
  // Inside this namespace the name finds the component class before the C library's function.
  r.add<exit>("exit");
  // The float members of MarketSliderSwipe are not registered, so a scene cannot set them.
  r.add<MarketSliderSwipe>("MarketSliderSwipe")
      .field("contentPanel", &MarketSliderSwipe::contentPanel)
      .field("cardPanelRect", &MarketSliderSwipe::cardPanelRect)
      .method("ContentUIHandler", &MarketSliderSwipe::ContentUIHandler)
      .required({"contentPanel", "cardPanelRect"});
  r.add<Rater>("Rater")
      .method("btnRatingRateIt", &Rater::btnRatingRateIt)
      .method("btnRatingRemindMeLater", &Rater::btnRatingRemindMeLater);
  r.add<PushMessageListener>("PushMessageListener");
  r.add<PausePanel>("PausePanel")
      .field("panel", &PausePanel::panel)
      .field("settings", &PausePanel::settings)
      .field("controls", &PausePanel::controls)
      .method("Pause", &PausePanel::Pause)
      .method("Resume", &PausePanel::Resume)
      .method("Restart", &PausePanel::Restart)
      .method("Settings", &PausePanel::Settings)
      .method("Controls", &PausePanel::Controls)
      .method("Levels", &PausePanel::Levels)
      .method("MainMenu", &PausePanel::MainMenu)
      .required({"panel"});
  r.add<SettingsPanel>("SettingsPanel")
      .field("panel", &SettingsPanel::panel)
      .field("shareHint", &SettingsPanel::shareHint)
      .method("Open", &SettingsPanel::Open)
      .method("Close", &SettingsPanel::Close)
      .method("ResetDefaults", &SettingsPanel::ResetDefaults)
      .required({"panel"});
  r.add<SettingsRow>("SettingsRow")
      .field("setting", &SettingsRow::setting)
      .field("label", &SettingsRow::label)
      .field("value", &SettingsRow::value)
      .method("Less", &SettingsRow::Less)
      .method("More", &SettingsRow::More);
  r.add<KeysPanel>("KeysPanel")
      .field("panel", &KeysPanel::panel)
      .field("message", &KeysPanel::message)
      .method("Open", &KeysPanel::Open)
      .method("Close", &KeysPanel::Close)
      .method("ResetDefaults", &KeysPanel::ResetDefaults)
      .required({"panel", "message"});
  // The six required references are used without a null check. The settings object, the delete
  // button and its label are optional, and OnlinePanel tests each of them before use.
  r.add<OnlinePanel>("OnlinePanel")
      .field("panel", &OnlinePanel::panel)
      .field("settings", &OnlinePanel::settings)
      .field("name", &OnlinePanel::name)
      .field("nameMessage", &OnlinePanel::nameMessage)
      .field("server", &OnlinePanel::server)
      .field("serverMessage", &OnlinePanel::serverMessage)
      .field("deleteButton", &OnlinePanel::deleteButton)
      .field("deleteLabel", &OnlinePanel::deleteLabel)
      .field("deleteMessage", &OnlinePanel::deleteMessage)
      .method("Open", &OnlinePanel::Open)
      .method("Close", &OnlinePanel::Close)
      .method("Save", &OnlinePanel::Save)
      .method("TypeName", &OnlinePanel::TypeName)
      .method("TypeServer", &OnlinePanel::TypeServer)
      .method("Delete", &OnlinePanel::Delete)
      .required({"panel", "name", "nameMessage", "server", "serverMessage", "deleteMessage"});
  // The id is not required; one that matches no action leaves the value text untouched and makes
  // Change do nothing.
  r.add<KeyBindingRow>("KeyBindingRow")
      .field("action", &KeyBindingRow::action)
      .field("value", &KeyBindingRow::value)
      .method("Change", &KeyBindingRow::Change)
      .required({"value"});
  // The scene calls this field "label" although the member is text; SavingNotice and Notice below
  // do the same.
  r.add<FpsCounter>("FpsCounter").field("label", &FpsCounter::text).required({"label"});
  r.add<SavingNotice>("SavingNotice").field("label", &SavingNotice::text).required({"label"});
  r.add<Notice>("Notice").field("label", &Notice::text).required({"label"});
  r.add<ReplayBar>("ReplayBar")
      .field("bar", &ReplayBar::bar)
      .field("progress", &ReplayBar::progress)
      .field("holdLabel", &ReplayBar::holdLabel)
      .field("speed1", &ReplayBar::speed1)
      .field("speed2", &ReplayBar::speed2)
      .field("speed4", &ReplayBar::speed4)
      .required({"bar"});
  r.add<EscapeBack>("EscapeBack").field("back", &EscapeBack::back).required({"back"});
  r.add<QuitConfirm>("QuitConfirm")
      .field("panel", &QuitConfirm::panel)
      .field("settings", &QuitConfirm::settings)
      .method("Ask", &QuitConfirm::Ask)
      .method("Yes", &QuitConfirm::Yes)
      .method("No", &QuitConfirm::No)
      .required({"panel"});
  r.add<ScrollingUVs_Layers>("ScrollingUVs_Layers")
      .field("uvAnimationRate", &ScrollingUVs_Layers::uvAnimationRate)
      .field("textureName", &ScrollingUVs_Layers::textureName);
  r.add<InstanceExample>("InstanceExample")
      .field("effectA", &InstanceExample::effectA)
      .field("effectB", &InstanceExample::effectB)
      .required({"effectA", "effectB"});
  // Statics outlive the scenes that use them, so the registry is given a function that puts them
  // back. A new process-wide static in the menus belongs in this list, or its value carries over.
  r.addStaticReset([] {
    nazad::Score_Player = 0;
    InstanceExample::Instance = {};
  });
}

}  // namespace mz
