#pragma once
// Fire and monster spawners: six templates each, copied in a fixed per-level sequence at random
// places over the spawn area. Only the positions are random, never which template comes next.

#include <array>
#include <span>
#include <string_view>

#include "level/level_set.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace mz {

// One population block: it runs when any of its levels' flags is set and copies the templates
// in `order`, digit 1 standing for kub … digit 6 for kub6.
struct SequencePopulation {
  LevelSet levels;
  std::string_view order;
};

class SequenceSpawner : public Component {
 public:
  Vec3 size{0};  // upper corner of the spawn area; size.y is the drop height
  TemplateRef kub;
  TemplateRef kub2;
  TemplateRef kub3;
  TemplateRef kub4;
  TemplateRef kub5;
  TemplateRef kub6;

  void start() override { Spawn(); }
  void onCollisionEnter(Object& other) override;
  virtual void Spawn() = 0;

 protected:
  // Every block whose condition holds creates its copies, so two set flags can add up.
  void spawnPopulation(std::span<const SequencePopulation> table);

 private:
  const TemplateRef& templateNumber(char digit) const;
};

inline constexpr std::array<SequencePopulation, 6> kFirePopulation{{
    {levels(1, 2, 3), "1234564465"},
    {levels(4, 5, 6), "1234566543213451234"},
    {levels(7, 8, 9, 23), "123456543234565432123"},
    {levels(10, 11, 12),
     "123456"
     "123456"
     "123456"
     "13234562"},
    {levels(13, 14, 15, 16, 21, 22, 27),
     "123456"
     "123456"
     "123456"
     "1323456234561"},
    {levels(17, 18, 19, 20, 24, 25, 26, 28, 29, 30),
     "123456"
     "123456"
     "123456"
     "1323456234561234556"},
}};

inline constexpr std::array<SequencePopulation, 6> kMonsterPopulation{{
    {levels(1, 2, 3), "123456"},
    {levels(4, 5, 6, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30), "1234566543"},
    {levels(7, 8, 9), "1234565432345"},
    {levels(10, 11, 12),
     "123456"
     "123456"
     "123"},
    {levels(13, 14, 15, 16),
     "123456"
     "123456"
     "123456"
     "1"},
    {levels(17, 18, 19, 20),
     "123456"
     "123456"
     "123456"
     "13234"},
}};

class Spownfire : public SequenceSpawner {
 public:
  void Spawn() override { spawnPopulation(kFirePopulation); }
};

class Spownmonstre : public SequenceSpawner {
 public:
  void Spawn() override { spawnPopulation(kMonsterPopulation); }
};

}  // namespace mz
