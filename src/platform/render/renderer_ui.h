#pragma once
// The UI on top of the 3D view: every shown canvas in sort order, its images (colour,
// procedural sprite, fill from the left) and texts (SDL_ttf with DejaVu, each string rendered
// once into a shared atlas and kept while it keeps being drawn), scrolling strips clipped to
// their viewport, then a shown advertisement as a full-screen panel with a close button.
// Everything goes into one vertex batch drawn in one call; only a full atlas splits it.

#include <array>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/render/drawn_text.h"
#include "platform/render/renderer_gl.h"
#include "platform/render/renderer_view.h"
#include "platform/render/ui_look.h"
#include "platform/ui/ui.h"

struct _TTF_Font;

namespace mz {

class Scene;
class Object;

class UiRenderer {
 public:
  explicit UiRenderer(const std::filesystem::path& shaderDir);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // A quad of any four corners in screen pixels (a, b, c, d around it), plain or a SoftDisc,
  // kept inside `clip` (min and max corner) when given; drawn under this frame's canvases.
  void drawQuad(const std::array<Vec2, 4>& corners, Vec4 colour, bool disc, const Vec4* clip);
  // Draws the quads added, the scene's canvases and the advertisement; returns the draw calls.
  int draw(Scene& scene, const RenderView& view);
  // The texts of the last draw that did not fit their rectangles, as shown (translated).
  const std::vector<std::string>& overflowingTexts() const { return overflowing_; }
  const std::vector<DrawnText>& drawnTexts() const { return drawn_; }

 private:
  struct TextTexture {
    Vec2 at{0};  // texels in the atlas
    Vec2 size{0};
    Vec2 ink{0};  // first and last column with a drawn pixel
    int lines = 0;
    long lastUsed = 0;
  };
  struct Vertex {
    Vec2 position;  // screen pixels
    Vec2 local;     // pixels from the rectangle's centre
    Vec2 uv;        // 0..1 across the rectangle, v down
    Vec2 halfSize;
    Vec4 colour;
    Vec2 shapeFill;
    Vec4 atlasRect;  // the text's corner and size in the atlas, 0..1
    Vec4 clip;       // min and max corner in screen pixels
  };
  using TextKey = std::tuple<std::string, int, bool, int, int>;  // text, pixels, bold, wrap, align
  using FitKey = std::tuple<std::string, int, bool, int, int>;   // text, pixels, bold, wrap, height

  void drawTree(const Object& o, const RenderView& view);
  void drawShape(Rect r, Vec4 colour, SpriteShape shape, float fill = 1, Vec4 atlasRect = Vec4(0));
  void addQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);  // corners in order
  void drawFocus(Rect r);
  void drawText(const std::string& text, Rect r, float pixels, Vec4 colour, bool bold, int align);
  void drawAdvertisement(Scene& scene, const RenderView& view);
  const TextTexture* textTexture(const std::string& text, int pixels, bool bold, int wrap, int align);
  _TTF_Font* font(int pixels, bool bold);
  bool fitsAt(const std::string& text, int pixels, bool bold, int wrap, int height);
  struct TextFit {
    int pixels;
    bool fits;  // false: even the smallest size overflows
  };
  TextFit fitText(const std::string& text, int pixels, bool bold, int wrap, int height);
  void pushScissor(Rect r);
  void popScissor();
  void flush();
  void clearAtlas();

  // The full shader, and its variants for texts and for plain shapes (see ui.frag.glsl),
  // built after the first frame, which the full one draws alone.
  enum Program { Full, Texts, Plain };
  void buildVariants();
  std::filesystem::path shaderDir_;
  ShaderProgram program_;
  std::unique_ptr<ShaderProgram> textsProgram_, plainProgram_;
  GLuint vao_ = 0, buffer_ = 0, atlas_ = 0;
  std::vector<Vertex> vertices_;
  Vec2 shelf_{0};  // where the next string goes in the atlas
  float shelfHeight_ = 0;
  int atlasHeight_ = 0;  // as wide as it may be; taller as strings fill it
  Vec2 screen_{0};
  int calls_ = 0;
  long frame_ = 0;
  bool fontsOk_ = false;
  std::map<std::pair<int, bool>, _TTF_Font*> fonts_;
  std::map<TextKey, TextTexture> texts_;
  std::map<FitKey, TextFit> fitted_;
  std::vector<Rect> scissors_;
  const Object* focused_ = nullptr;
  std::vector<std::string> overflowing_;
  std::vector<DrawnText> drawn_;
  // Every canvas of the tree in walk order, with the nearest canvas above it (-1 for none),
  // found again only when the tree changes; which of them draw is decided each frame, as a
  // canvas can be switched off without the tree changing.
  struct FoundCanvas {
    const Canvas* canvas;
    int above;
  };
  std::vector<FoundCanvas> found_;
  unsigned foundVersion_ = 0;  // no scene has 0
  std::vector<const Canvas*> canvases_;
  std::vector<char> covered_;
};

}  // namespace mz
