#pragma once
// The UI on top of the 3D view: every shown canvas in sort order, its images (colour,
// procedural sprite, fill from the left) and texts (SDL_ttf with DejaVu, one texture per
// string, cached while it keeps being drawn), scrolling strips clipped to their viewport,
// then a shown advertisement as a full-screen panel with a close button.

#include <list>
#include <map>
#include <string>
#include <tuple>

#include "platform/renderer_gl.h"
#include "platform/renderer_view.h"
#include "platform/ui.h"

struct _TTF_Font;

namespace mz {

class Scene;
class Object;

// Where the advertisement panel's close button sits on a screen of `screen` pixels.
Rect adCloseButton(Vec2 screen);

// The look of a sprite name (see Image::sprite); unknown names draw a plain rectangle.
enum class SpriteShape { Rect, Round, Knob, Panel, Coin, Heart, Lock, Ring, Star, Play, Text };
SpriteShape spriteShape(const std::string& sprite);

class UiRenderer {
 public:
  explicit UiRenderer(const std::filesystem::path& shaderDir);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Draws the scene's canvases and the advertisement; returns the draw calls made.
  int draw(Scene& scene, const RenderView& view);
  // The texts of the last draw that did not fit their rectangles, as shown (translated).
  const std::vector<std::string>& overflowingTexts() const { return overflowing_; }

 private:
  struct TextTexture {
    GLuint id = 0;
    Vec2 size{0};
    long lastUsed = 0;
  };
  using TextKey = std::tuple<std::string, int, bool, int, int>;  // text, pixels, bold, wrap, align
  using FitKey = std::tuple<std::string, int, bool, int, int>;   // text, pixels, bold, wrap, height

  void drawTree(const Object& o, const RenderView& view);
  void drawShape(Rect r, Vec4 colour, SpriteShape shape, float fill = 1);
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

  ShaderProgram program_;
  GLuint vao_ = 0, quad_ = 0;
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
};

}  // namespace mz
