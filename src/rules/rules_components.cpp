/*
 * Connects the rules to an engine. installRules gives the engine a run store, loads the saved
 * record into Score from the settings store, and registers the components. registerRulesComponents
 * ties each component type, and those of its fields and methods that are reached by name, to a
 * string, then adds the resets for state the rules keep in statics.
 */
#include "rules/rules_components.h"
#include "control/motor.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"
#include "rules/coin.h"
#include "rules/destroy.h"
#include "rules/dhp.h"
#include "rules/enemy_ai.h"
#include "rules/finish.h"
#include "rules/ghost.h"
#include "rules/hp.h"
#include "rules/lava.h"
#include "rules/level_clock.h"
#include "rules/mon1.h"
#include "rules/run_store.h"
#include "rules/score.h"
#include "rules/velmora_demo_script.h"
#include "rules/watching.h"
#include "rules/zver.h"

namespace mz {

void registerRulesComponents(Registry& r) {
  r.add<Score>("Score")
      .field("txt", &Score::txt)
      .field("txt2", &Score::txt2)
      .field("onDeath", &Score::onDeath)
      .field("timer", &Score::timer);
  r.add<coin>("coin").field("audio", &coin::audio).field("speedMovements", &coin::speedMovements);
  r.add<HP>("HP").field("slider", &HP::slider);
  r.add<dhp>("dhp").field("audio", &dhp::audio);
  r.add<zver>("zver").field("audio", &zver::audio);
  r.add<lava>("lava").field("audio", &lava::audio).field("Perehod", &lava::Perehod);
  r.add<mon1>("mon1");
  r.add<LevelClock>("LevelClock")
      .field("clockText", &LevelClock::clockText)
      .field("codeText", &LevelClock::codeText)
      .field("deathPanel", &LevelClock::deathPanel)
      .field("motor", &LevelClock::motor)
      .field("finishPanel", &LevelClock::finishPanel);
  // The one component here with required fields: without its clock the ghost could not follow a
  // run, and without its visual it could not be seen.
  r.add<Ghost>("Ghost")
      .field("clock", &Ghost::clock)
      .field("visual", &Ghost::visual)
      .required({"clock", "visual"});
  // The target is left out because the enemy finds it by name when the scene starts.
  r.add<EnemyAI>("EnemyAI")
      .field("seeDistance", &EnemyAI::seeDistance)
      .field("attackDistance", &EnemyAI::attackDistance)
      .field("speed", &EnemyAI::speed);
  r.add<destroy>("destroy")
      .field("audio", &destroy::audio)
      .field("Player", &destroy::Player)
      .field("Pole", &destroy::Pole)
      .field("kino", &destroy::kino)
      .field("bue", &destroy::bue)
      .method("Playreklama", &destroy::Playreklama)
      .method("addmaneu", &destroy::addmaneu)
      .method("RequestRewardBasedVideo", &destroy::RequestRewardBasedVideo);
  r.add<VelmoraDemoScript>("VelmoraDemoScript")
      .method("LoadIntestellarAds", &VelmoraDemoScript::LoadIntestellarAds)
      .method("DiplayRewardVideo", &VelmoraDemoScript::DiplayRewardVideo);
  r.add<finish>("finish").field("Perehod", &finish::Perehod);

  // Statics outlive the scene and the engine, so a rule that gains a new one needs its reset added
  // here, or old values carry over into the next game.
  r.addStaticReset(&Score::resetRecord);
  r.addStaticReset(&LastFinish::reset);
  r.addStaticReset(&Watching::reset);
  r.addStaticReset([] {
    // Zero is the declared initial value, not a playable one: HP::start raises both to full when a
    // scene with a health bar starts.
    HP::hp = 0;
    HP::maxhp = 0;
    mon1::dest = false;
  });
}

void installRules(Engine& engine) {
  // This store is held in memory, so the runs added to it last no longer than it does.
  engine.parts().give<RunStore>(RunStore::inMemory());
  Score::loadRecord(engine.store());
  registerRulesComponents(engine.registry());
}

}  // namespace mz
