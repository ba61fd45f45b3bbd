#pragma once
// Draws a MapView over the frame in one draw call: the backdrop, then walls, path and marks,
// those clipped to the part of the ground shown.

#include <vector>

#include "platform/render/renderer_gl.h"
#include "platform/render/renderer_view.h"

namespace mz {

class MapView;

class MinimapRenderer {
 public:
  explicit MinimapRenderer(const std::filesystem::path& shaderDir);
  ~MinimapRenderer();
  MinimapRenderer(const MinimapRenderer&) = delete;
  MinimapRenderer& operator=(const MinimapRenderer&) = delete;

  // Returns the draw calls made: 0 for a hidden map.
  int draw(const MapView& map, const RenderView& view);

 private:
  struct Vertex {
    Vec2 position;  // pixels
    Vec2 uv;        // [-1, 1] across a mark, for round ones
    Vec4 colour;
    float round;    // 1 cuts the quad to a disc
    float clipped;  // 1 keeps it inside the shown area
  };
  void quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec4 colour, bool round = false);

  ShaderProgram shader_;
  GLuint vao_ = 0, buffer_ = 0;
  std::vector<Vertex> vertices_;
  float clipping_ = 0;  // for the quads added next
};

}  // namespace mz
