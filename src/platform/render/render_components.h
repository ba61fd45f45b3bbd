#pragma once
// What the renderer draws: meshes with materials, lights, lines, particles and the sky. Materials are shared
// by name, so a texture offset or a float set on one shows on every object that uses it.

#include <map>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mz {

// A shared material: colour, a procedural texture, named floats and texture offsets.
struct Material {
  std::string name;
  Vec4 color{1};
  std::string texture;  // procedural: "", "checker", "bricks", "lava", "fire", "coin", "grass" …
  float emission = 0;   // 0 = lit, 1 = glows in its own colour
  std::map<std::string, float> floats;         // e.g. "_Rotation" of the sky
  std::map<std::string, Vec2> textureOffsets;  // e.g. "_MainTex"
  void setFloat(const std::string& n, float v) { floats[n] = v; }
  float getFloat(const std::string& n) const {
    auto it = floats.find(n);
    return it == floats.end() ? 0 : it->second;
  }
  void setTextureOffset(const std::string& n, Vec2 v) { textureOffsets[n] = v; }
  Vec2 textureOffset(const std::string& n) const {
    auto it = textureOffsets.find(n);
    return it == textureOffsets.end() ? Vec2(0) : it->second;
  }
};

// Materials of the process by name; the scene files set their looks.
class MaterialLibrary {
 public:
  Material& get(const std::string& name);
  // The names of materials.json and of those made since; what a scene may name.
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::map<std::string, Material> materials_;
};
MaterialLibrary& materials();
const std::vector<std::string>& materialNames();

class MeshRenderer : public Component {
 public:
  std::string mesh = "box";  // "box", "sphere", "cylinder", "tile", "quad"
  std::string material = "default";
  // Where something in front hides it, its outline still shows through (the player's ball).
  bool showThroughWalls = false;
  bool hasMoments() const override { return false; }
  Material& sharedMaterial() const { return materials().get(material); }
};

class Light : public Component {
 public:
  Vec4 color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
  bool hasMoments() const override { return false; }
};

class LineRenderer : public Component {
 public:
  float width = 0.2f;
  Vec4 color{1, 0.9f, 0.2f, 1};
  // Drawn over everything in the scene, with chevrons pointing towards the line's first point.
  bool overWalls = false;
  float lift = 0;  // metres the line is drawn above its points, e.g. at a rolling ball's centre
  bool hasMoments() const override { return false; }
  void setPositions(std::vector<Vec3> points) { points_ = std::move(points); }
  int positionCount() const { return static_cast<int>(points_.size()); }
  const std::vector<Vec3>& positions() const { return points_; }

 private:
  std::vector<Vec3> points_;
};

class ParticleSystem : public Component {
 public:
  float startLifetime = 1;      // seconds each particle lives
  std::string effect = "fire";  // "fire", "sparks", "smoke"
  float rate = 30;              // particles per second
  Vec4 color{1, 0.5f, 0.1f, 1};
  float size = 0.3f;
  bool hasMoments() const override { return false; }
};

// The sky: its material's float "_Rotation" (degrees) turns it.
class Skybox : public Component {
 public:
  std::string material = "sky";
  bool hasMoments() const override { return false; }
  Material& sharedMaterial() const { return materials().get(material); }
};

}  // namespace mz
