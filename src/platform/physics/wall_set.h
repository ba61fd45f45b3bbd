#pragma once
// The static boxes of a scene (a maze's walls and floors) as few Bullet objects instead of one
// each. Boxes on one line that meet end to end become one long box, so a ball rolling along a
// wall of many pieces meets one flat face with no edge at the seams. The long boxes are
// gathered in compound shapes by square region, so the broadphase holds one object per region
// and a start adds a few hundred objects where it added tens of thousands.
//
// Switching a piece on or off merges its line again and rebuilds the regions that line
// touches, at the next sync; a start switching thousands does it once. Contacts and ray hits
// on a merged box are told back as the pieces under the point, so game code still hears the
// wall object it touched.
//
// A piece is only its box and surface: it needs no Bullet object of its own, which a maze of
// thousands of walls would otherwise make and fill one by one at its start.

#include <map>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace mz {

struct PhysicsBody;
struct WallLine;  // the pieces on one line and the runs merged from them

class WallSet {
 public:
  WallSet(btBroadphaseInterface& broadphase, btDispatcher& dispatcher, int group, int mask);
  ~WallSet();
  WallSet(const WallSet&) = delete;
  WallSet& operator=(const WallSet&) = delete;

  // A box whose faces lie along the world axes, placed by `t`: as a static solid body it can join.
  static bool fits(const btCollisionShape& shape, const btTransform& t);
  void add(PhysicsBody& body, const btBoxShape& shape, const btTransform& t, float friction,
           float bounciness);
  // Takes the piece out; `lo`, `hi` get its box as Bullet bounds the shape it was added with.
  void remove(PhysicsBody& body, btVector3& lo, btVector3& hi);
  // Merges the lines changed since the last call and rebuilds the Bullet objects they touch;
  // those are awake for `awakeSteps` steps, so what rests or stands in them hears of it.
  // False if nothing had changed.
  bool rebuild(int awakeSteps);
  void sleepRested();

  // A Bullet object of this set, or null.
  static bool isWall(const btCollisionObject* co);
  // The pieces under `point` on the box `child` of the wall object `co` (child -1 for an object
  // of a single box), appended to `out`.
  void piecesAt(const btCollisionObject* co, int child, const btVector3& point,
                std::vector<PhysicsBody*>& out) const;

  size_t objects() const;  // Bullet objects in the broadphase (benchmarks, tests)

  struct Box {
    btVector3 center, half;
  };
  struct Piece {
    PhysicsBody* body;
    float lo, hi;  // along the line
    Box box;
    btVector3 boundsLo, boundsHi;  // the shape's bounds where it stands
    float friction, bounciness;
  };
  struct LineKey {
    int axis;
    int across[4];   // centre and half size on the other two axes, in 1e-4 units
    int surface[2];  // friction and bounciness, in 1e-4 units
    auto operator<=>(const LineKey&) const = default;
  };
  struct Region;
  struct Run;

 private:
  struct RegionKey {
    int x, z;
    int surface[2];
    auto operator<=>(const RegionKey&) const = default;
  };
  void markDirty(WallLine& line);
  void merge(WallLine& line);
  float overJoint(WallLine& line, float end);
  void place(Run& run);
  void unplace(Run& run);
  void buildRegion(Region& region);
  void enter(btCollisionObject& co, int awakeSteps);
  void leave(btCollisionObject& co);

  btBroadphaseInterface& broadphase_;
  btDispatcher& dispatcher_;
  int group_, mask_;
  std::map<LineKey, WallLine> lines_;
  std::map<RegionKey, Region> regions_;
  std::vector<WallLine*> dirtyLines_;
  std::vector<Region*> dirtyRegions_;
  std::vector<std::pair<btCollisionObject*, int>> awake_;
  size_t objects_ = 0;
};

}  // namespace mz
