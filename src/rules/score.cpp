/*
 * Carries the progress record between the Score statics and the settings store, and shows two of
 * its numbers. start() loads the statics; from then on update() takes them as the truth and writes
 * all of them back when a field or the store's revision has changed.
 */
#include "rules/score.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui.h"

namespace mz {

void Score::loadRecord(const SettingsStore& store) {
  for (const RecordKey& k : kRecordKeys) *k.field = store.getInt(k.key, *k.field);
}

void Score::resetRecord() {
  Score_Level = 0;
  Score_Level1 = 0;
  coin = 0;
  b.fill(0);
}

void Score::start() { loadRecord(engine().store()); }

void Score::update() {
  SettingsStore& store = engine().store();
  bool unchanged = store.revision() == storeRevision_;
  for (size_t i = 0; unchanged && i < kRecordKeys.size(); ++i)
    unchanged = *kRecordKeys[i].field == written_[i];
  if (!unchanged) {
    for (size_t i = 0; i < kRecordKeys.size(); ++i) {
      written_[i] = *kRecordKeys[i].field;
      store.setInt(kRecordKeys[i].key, written_[i]);
    }
    // Read after the writes, as they may move the revision themselves; an earlier reading could
    // make the next frame write everything again.
    storeRevision_ = store.revision();
  }
  show(txt, "Score: ", Score_Level, level_);
  show(txt2, "", coin, coins_);
}

// Builds the text only when the number, the text component or its text has changed since.
void Score::show(Text* text, const char* prefix, int value, Shown& shown) {
  if (!text || (text == shown.in && value == shown.value && text->text == shown.text)) return;
  text->text = prefix + std::to_string(value);
  shown = {text, value, text->text};
}

}  // namespace mz
