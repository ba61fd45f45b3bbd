// Every level's maze for a few seeds, pinned by a digest of the whole grid (walls, distances,
// exit) and of the random source's next draw, so a change to the carving that alters a single
// wall, distance or draw shows here.

#include <gtest/gtest.h>

#include <cstdint>

#include "level/level_flags.h"
#include "maze/maze_generator.h"
#include "platform/core/random.h"

namespace mz {
namespace {

uint64_t digest(const Maze& maze, Random& random) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  mix(uint64_t(maze.Width));
  mix(uint64_t(maze.Height));
  for (const MazeGeneratorCell& c : maze.cells) {
    mix(uint64_t(c.X) << 32 | uint32_t(c.Y));
    mix(uint64_t(c.floor) | uint64_t(c.WallLeft) << 1 | uint64_t(c.WallBottom) << 2 |
        uint64_t(c.Visited) << 3);
    mix(uint64_t(uint32_t(c.DistanceFromStart)));
  }
  mix(uint64_t(maze.finishPosition.x) << 32 | uint32_t(maze.finishPosition.y));
  mix(random.next());  // the draws used: the source must stand where it stood
  return h;
}

constexpr uint64_t kSeeds[] = {1, 20, 7919};

// kGolden[level - 1][seed index].
constexpr uint64_t kGolden[30][3] = {
    {569037050689081444ull, 1048931325962234368ull, 14119457252862225096ull},     // level 1
    {5708827121299810483ull, 2530626538267761963ull, 18015790592759350930ull},    // level 2
    {7752292736360292419ull, 6195163364584869059ull, 13360889347911124788ull},    // level 3
    {1344365210228186223ull, 3379142594664440465ull, 18073258814111033909ull},    // level 4
    {17322640402411711795ull, 4022929630632917643ull, 17180749617041095338ull},   // level 5
    {9134332623950453853ull, 4092512200815298141ull, 9783607726521382394ull},     // level 6
    {7984127199665929594ull, 15581436787056831602ull, 14382487995858978209ull},   // level 7
    {8691800212170764345ull, 4500024951194869484ull, 14670239332951845146ull},    // level 8
    {12888659511521672458ull, 495321358983209021ull, 17457540150831060849ull},    // level 9
    {10777969290928840499ull, 15667465034729919020ull, 17934825052553110889ull},  // level 10
    {14713826380760542232ull, 1300256842300088995ull, 1971527811159795991ull},    // level 11
    {1624071364879771820ull, 18341132790373394649ull, 17120600224246321334ull},   // level 12
    {973006725124083579ull, 7507167529061448261ull, 7341562254594326223ull},      // level 13
    {6633763694146919766ull, 16138846962317117431ull, 4754011089738352147ull},    // level 14
    {16730948314102745093ull, 17461744406899563105ull, 6611274932312470714ull},   // level 15
    {15673159519985531212ull, 12438472162397695063ull, 8981431334395191997ull},   // level 16
    {11432889289450125957ull, 16572527435237177420ull, 12124619630520497871ull},  // level 17
    {7402775060358860584ull, 14103344997870875257ull, 16251943280295194872ull},   // level 18
    {3084716982756820235ull, 9198385077930930435ull, 8218236051171575082ull},     // level 19
    {13708588352866805760ull, 2743111988019753137ull, 1163458853168508378ull},    // level 20
    {5886729362967924124ull, 2532453858684600200ull, 13452153759244888453ull},    // level 21
    {16352097022995271970ull, 11774808201293617531ull, 1371012152874204888ull},   // level 22
    {3080698370826820680ull, 15992035561709660808ull, 12723009370491486832ull},   // level 23
    {1396373565809609228ull, 11150143755247463423ull, 9853617454352816916ull},    // level 24
    {772612131828043997ull, 173760958283751948ull, 15262424413220356262ull},      // level 25
    {499938963349034954ull, 14293416247191731816ull, 8146778412720199887ull},     // level 26
    {16352097022995271970ull, 11774808201293617531ull, 1371012152874204888ull},   // level 27
    {11347185626923867148ull, 5597957217725348248ull, 9731036396288121627ull},    // level 28
    {10251573672553192467ull, 4663318045511899940ull, 12906222599425334811ull},   // level 29
    {10251573672553192467ull, 4663318045511899940ull, 12906222599425334811ull},   // level 30
};

TEST(MazeGoldenTest, EveryLevelGivesTheSameMazesAndDraws) {
  for (int level = 1; level <= 30; ++level)
    for (size_t s = 0; s < std::size(kSeeds); ++s) {
      LevelFlags::reset();
      LevelFlags::l[level] = true;
      Random random;
      random.seed(kSeeds[s]);
      const Maze maze = MazeGenerator{}.GenerateMaze(random);
      EXPECT_EQ(digest(maze, random), kGolden[level - 1][s]) << "level " << level << ", seed " << kSeeds[s];
    }
  LevelFlags::reset();
}

}  // namespace
}  // namespace mz
