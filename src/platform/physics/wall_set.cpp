#include "platform/physics/wall_set.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_body.h"

namespace mz {
namespace {

// Side of a region's square, in world units: eight maze cells. Runs longer than this stand alone.
constexpr float kRegionSize = 16;
// Pieces closer than this along their line count as meeting.
constexpr float kJoinGap = 1e-4f;
// A contact this far past a piece's end still counts as touching it.
constexpr float kPieceTolerance = 0.02f;

// Marks in Bullet's user index: which of the set's objects this is.
constexpr int kRegionMark = 0x5741;
constexpr int kRunMark = 0x5742;

int units(float v) { return int(std::lround(v * 1e4f)); }

}  // namespace

using Box = WallSet::Box;

struct WallSet::Run {
  WallLine* line = nullptr;
  Box box;
  std::vector<Piece> pieces;  // sorted by where they start
  float longest = 0;          // the longest piece's length
  btBoxShape shape;
  Region* region = nullptr;  // null: stands alone in `own`
  int child = -1;            // its index in the region's compound
  std::unique_ptr<btCollisionObject> own;
  explicit Run(const Box& b) : box(b), shape(b.half) {}
};

struct WallLine {
  WallSet::LineKey key;
  std::vector<WallSet::Piece> pieces;
  std::vector<std::unique_ptr<WallSet::Run>> runs;
  std::vector<WallLine*> leaning;  // lines with a run lengthened over a joint on this one
  bool dirty = false;
};

struct WallSet::Region {
  std::vector<Run*> runs;
  std::unique_ptr<btCompoundShape> shape;
  btCollisionObject co;
  bool dirty = false;
};

WallSet::WallSet(btBroadphaseInterface& broadphase, btDispatcher& dispatcher, int group, int mask)
    : broadphase_(broadphase), dispatcher_(dispatcher), group_(group), mask_(mask) {}

WallSet::~WallSet() {
  for (auto& [key, region] : regions_)
    if (region.co.getBroadphaseHandle()) leave(region.co);
  for (auto& [key, line] : lines_)
    for (auto& run : line.runs)
      if (run->own && run->own->getBroadphaseHandle()) leave(*run->own);
}

bool WallSet::fits(const btCollisionShape& shape, const btTransform& t) {
  if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  // Every row of the rotation one unit vector along an axis: the box's faces face the axes.
  const btMatrix3x3& b = t.getBasis();
  for (int r = 0; r < 3; ++r) {
    int axes = 0;
    for (int c = 0; c < 3; ++c) axes += std::abs(b[r][c]) > 1e-5f;
    if (axes != 1) return false;
  }
  return true;
}

void WallSet::add(PhysicsBody& body, const btBoxShape& shape, const btTransform& t, float friction,
                  float bounciness) {
  Piece piece{};
  piece.body = &body;
  piece.box = {t.getOrigin(), t.getBasis().absolute() * shape.getHalfExtentsWithMargin()};
  shape.getAabb(t, piece.boundsLo, piece.boundsHi);
  piece.friction = friction;
  piece.bounciness = bounciness;
  const Box& box = piece.box;
  const btVector3& h = box.half;
  const int axis = h.x() >= h.y() && h.x() >= h.z() ? 0 : h.z() >= h.y() ? 2 : 1;
  const int b = (axis + 1) % 3, c = (axis + 2) % 3;
  const LineKey key{axis,
                    {units(box.center[b]), units(box.center[c]), units(h[b]), units(h[c])},
                    {units(friction), units(bounciness)}};
  WallLine& line = lines_[key];
  line.key = key;
  piece.lo = box.center[axis] - h[axis];
  piece.hi = box.center[axis] + h[axis];
  line.pieces.push_back(piece);
  body.wallLine = &line;
  markDirty(line);
}

void WallSet::markDirty(WallLine& line) {
  if (line.dirty) return;
  line.dirty = true;
  dirtyLines_.push_back(&line);
  // Their runs may have leant on a piece that is gone.
  for (WallLine* other : line.leaning) markDirty(*other);
  line.leaning.clear();
}

void WallSet::remove(PhysicsBody& body, btVector3& lo, btVector3& hi) {
  WallLine& line = *body.wallLine;
  body.wallLine = nullptr;
  auto it =
      std::find_if(line.pieces.begin(), line.pieces.end(), [&](const Piece& p) { return p.body == &body; });
  if (it != line.pieces.end()) {
    lo = it->boundsLo;
    hi = it->boundsHi;
    *it = line.pieces.back();
    line.pieces.pop_back();
  }
  markDirty(line);
}

bool WallSet::rebuild(int awakeSteps) {
  if (dirtyLines_.empty()) return false;
  // The regions' old compounds still point at the old runs' boxes until they are rebuilt.
  std::vector<std::unique_ptr<Run>> old;
  // Merging may mark more lines: by index.
  for (size_t i = 0; i < dirtyLines_.size(); ++i) {
    WallLine* line = dirtyLines_[i];
    line->dirty = false;
    for (auto& run : line->runs) {
      unplace(*run);
      old.push_back(std::move(run));
    }
    line->runs.clear();
    merge(*line);
    for (auto& run : line->runs) place(*run);
  }
  dirtyLines_.clear();
  for (Region* region : dirtyRegions_) {
    region->dirty = false;
    buildRegion(*region);
    if (region->shape) enter(region->co, awakeSteps);
  }
  dirtyRegions_.clear();
  for (auto& [co, steps] : awake_) steps = std::max(steps, awakeSteps);
  return true;
}

void WallSet::merge(WallLine& line) {
  std::sort(line.pieces.begin(), line.pieces.end(),
            [](const Piece& a, const Piece& b) { return a.lo < b.lo; });
  const int axis = line.key.axis;
  for (size_t i = 0; i < line.pieces.size();) {
    size_t j = i + 1;
    float hi = line.pieces[i].hi;
    while (j < line.pieces.size() && line.pieces[j].lo <= hi + kJoinGap)
      hi = std::max(hi, line.pieces[j++].hi);
    Box box = line.pieces[i].box;
    const float lo = line.pieces[i].lo;
    const float start = lo - overJoint(line, lo);
    const float end = hi + overJoint(line, hi);
    box.center[axis] = (start + end) * 0.5f;
    box.half[axis] = (end - start) * 0.5f;
    auto run = std::make_unique<Run>(box);
    run->line = &line;
    run->pieces.assign(line.pieces.begin() + long(i), line.pieces.begin() + long(j));
    for (const Piece& p : run->pieces) run->longest = std::max(run->longest, p.hi - p.lo);
    line.runs.push_back(std::move(run));
    i = j;
  }
}

// Where a run ends on a crossing wall of its own thickness (the corner of an L, a T), the two
// boxes leave a notch at the outer corner that a ball rolling round it would catch on: the run
// is lengthened over the crossing wall to fill it.
float WallSet::overJoint(WallLine& line, float end) {
  const LineKey& key = line.key;
  if (key.axis == 1) return 0;
  // The crossing line: along the other ground axis, centred on `end`, the same height and
  // thickness. On x-lines `across` is (y, z, half y, half z), on z-lines (x, y, half x, half y).
  LineKey crossing = key;
  crossing.axis = 2 - key.axis;
  int at = 0;  // this line's centre on the crossing line's axis, in units
  int thickness = 0;
  if (key.axis == 0) {
    crossing.across[0] = units(end), crossing.across[1] = key.across[0];
    crossing.across[2] = key.across[3], crossing.across[3] = key.across[2];
    at = key.across[1], thickness = key.across[3];
  } else {
    crossing.across[0] = key.across[1], crossing.across[1] = units(end);
    crossing.across[2] = key.across[3], crossing.across[3] = key.across[2];
    at = key.across[0], thickness = key.across[2];
  }
  auto it = lines_.find(crossing);
  if (it == lines_.end() || &it->second == &line) return 0;
  WallLine& other = it->second;
  const float centre = at * 1e-4f;
  for (const Piece& p : other.pieces)
    if (p.lo <= centre + kJoinGap && p.hi >= centre - kJoinGap) {
      if (other.leaning.empty() || other.leaning.back() != &line) other.leaning.push_back(&line);
      return thickness * 1e-4f;
    }
  return 0;
}

void WallSet::place(Run& run) {
  const btVector3& h = run.box.half;
  if (std::max({h.x(), h.y(), h.z()}) * 2 > kRegionSize) {
    run.own = std::make_unique<btCollisionObject>();
    btCollisionObject& co = *run.own;
    const Piece& piece = run.pieces.front();
    co.setCollisionShape(&run.shape);
    co.setWorldTransform(btTransform(btQuaternion::getIdentity(), run.box.center));
    co.setCollisionFlags(co.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    co.setFriction(piece.friction);
    co.setRestitution(piece.bounciness);
    co.setUserPointer(&run);
    co.setUserIndex(kRunMark);
    enter(co, 0);
    return;
  }
  const RegionKey key{int(std::floor(run.box.center.x() / kRegionSize)),
                      int(std::floor(run.box.center.z() / kRegionSize)),
                      {run.line->key.surface[0], run.line->key.surface[1]}};
  auto [it, made] = regions_.try_emplace(key);
  Region& region = it->second;
  if (made) {
    const Piece& piece = run.pieces.front();
    region.co.setCollisionFlags(region.co.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    region.co.setFriction(piece.friction);
    region.co.setRestitution(piece.bounciness);
    region.co.setUserPointer(&region);
    region.co.setUserIndex(kRegionMark);
  }
  run.region = &region;
  region.runs.push_back(&run);
  if (!region.dirty) {
    region.dirty = true;
    dirtyRegions_.push_back(&region);
  }
}

void WallSet::unplace(Run& run) {
  if (!run.region) {
    leave(*run.own);
    return;
  }
  Region& region = *run.region;
  std::erase(region.runs, &run);
  run.region = nullptr;
  if (!region.dirty) {
    region.dirty = true;
    dirtyRegions_.push_back(&region);
  }
}

void WallSet::buildRegion(Region& region) {
  if (region.co.getBroadphaseHandle()) leave(region.co);
  region.shape.reset();
  if (region.runs.empty()) return;
  region.shape = std::make_unique<btCompoundShape>(true, int(region.runs.size()));
  for (size_t i = 0; i < region.runs.size(); ++i) {
    Run& run = *region.runs[i];
    run.child = int(i);
    region.shape->addChildShape(btTransform(btQuaternion::getIdentity(), run.box.center), &run.shape);
  }
  region.co.setCollisionShape(region.shape.get());
}

void WallSet::enter(btCollisionObject& co, int awakeSteps) {
  btVector3 lo, hi;
  co.getCollisionShape()->getAabb(co.getWorldTransform(), lo, hi);
  const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  co.setBroadphaseHandle(broadphase_.createProxy(
      lo - margin, hi + margin, co.getCollisionShape()->getShapeType(), &co, group_, mask_, &dispatcher_));
  ++objects_;
  co.forceActivationState(ACTIVE_TAG);
  awake_.emplace_back(&co, awakeSteps);
}

void WallSet::leave(btCollisionObject& co) {
  btBroadphaseProxy* proxy = co.getBroadphaseHandle();
  broadphase_.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher_);
  broadphase_.destroyProxy(proxy, &dispatcher_);
  co.setBroadphaseHandle(nullptr);
  --objects_;
  std::erase_if(awake_, [&](const auto& a) { return a.first == &co; });
}

void WallSet::sleepRested() {
  std::erase_if(awake_, [](auto& a) {
    if (--a.second > 0) return false;
    a.first->forceActivationState(ISLAND_SLEEPING);
    return true;
  });
}

bool WallSet::isWall(const btCollisionObject* co) {
  return co->getUserIndex() == kRegionMark || co->getUserIndex() == kRunMark;
}

void WallSet::piecesAt(const btCollisionObject* co, int child, const btVector3& point,
                       std::vector<PhysicsBody*>& out) const {
  const Run* run = nullptr;
  if (co->getUserIndex() == kRunMark) {
    run = static_cast<const Run*>(co->getUserPointer());
  } else {
    const auto& region = *static_cast<const Region*>(co->getUserPointer());
    if (child < 0 || size_t(child) >= region.runs.size()) return;
    run = region.runs[size_t(child)];
  }
  // A run's pieces are sorted by where they start: only those starting at most the longest
  // piece's length before the point can hold it.
  const float at = point[run->line->key.axis];
  const auto& pieces = run->pieces;
  auto end = std::upper_bound(pieces.begin(), pieces.end(), at + kPieceTolerance,
                              [](float v, const Piece& p) { return v < p.lo; });
  auto begin = std::lower_bound(pieces.begin(), end, at - kPieceTolerance - run->longest,
                                [](const Piece& p, float v) { return p.lo < v; });
  const size_t before = out.size();
  for (auto it = begin; it != end; ++it)
    if (it->hi >= at - kPieceTolerance) out.push_back(it->body);
  // Past either end (a run lengthened over a joint): the piece at that end.
  if (out.size() == before) out.push_back(at < pieces.front().lo ? pieces.front().body : pieces.back().body);
}

size_t WallSet::objects() const { return objects_; }

}  // namespace mz
