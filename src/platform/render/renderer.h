#pragma once
// The forward renderer: the main camera's view of a scene (sky, instanced mesh batches,
// lines, particles, blob shadows), then the UI and a shown advertisement on top. Needs a
// current OpenGL 3.3 context (a Window) for its whole life. Free of GL and SDL headers.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/drawn_text.h"

namespace mz {

class Scene;

struct RenderStats {
  int sceneDrawCalls = 0;  // the 3D part of the last frame
  int uiDrawCalls = 0;
  int instances = 0;                          // mesh instances drawn
  int culled = 0;                             // mesh instances outside the view
  std::vector<std::string> overflowingTexts;  // shown texts that did not fit their rectangles
  std::vector<DrawnText> texts;
};

class Renderer {
 public:
  // Reads its shaders from `shaderDir`; throws std::runtime_error when one does not build.
  explicit Renderer(const std::filesystem::path& shaderDir);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws a frame of `screen` pixels into the current framebuffer; particles advance by dt.
  void draw(Scene& scene, Vec2 screen, float dt);
  RenderStats stats() const;
  // Blocks until the GPU has finished the frame (benchmarks).
  void finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mz
