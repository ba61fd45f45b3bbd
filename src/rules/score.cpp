#include "rules/score.h"

#include <string>

#include "platform/core/engine.h"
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
  store.setInt(kRecordKeys[0].key, Score_Level);
  if (txt) txt->text = "Score: " + std::to_string(Score_Level);
  for (size_t i = 1; i < kRecordKeys.size(); ++i) store.setInt(kRecordKeys[i].key, *kRecordKeys[i].field);
  if (txt2) txt2->text = std::to_string(coin);
}

}  // namespace mz
