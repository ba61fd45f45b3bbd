#include "platform/render/renderer_ui.h"
#include "platform/services/ads.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_language.h"
#include "platform/ui/ui_space.h"
#include "platform/ui/ui_system.h"

namespace mz {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr long kTextKeepFrames = 120;  // a string not drawn for this long is forgotten
// A string wider than the atlas is not drawn: at 2048 the title still fits on a phone held
// sideways at a pixel ratio of 3 or a 1440p window (1024 dropped it); WebGL2 has 2048 at least.
constexpr int kAtlasSize = 2048;
// The atlas starts this high and doubles when full, up to square: a GL driver without a GPU
// clears a new texture's memory, and a menu's strings fill a quarter of the square.
constexpr int kFirstAtlasHeight = 512;

// Anything but "left" and "right" counts as centred. drawText() and textTexture() both rely on
// these codes.
int alignmentOf(const std::string& a) { return a == "left" ? 0 : a == "right" ? 2 : 1; }

// Min and max corner of a clip that keeps everything.
constexpr Vec4 kNoClip{-1e6f, -1e6f, 1e6f, 1e6f};

Rect intersect(Rect a, Rect b) {
  const Vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max(), b.max());
  // Rectangles that do not overlap give a zero size rather than a negative one.
  return {lo, glm::max(hi - lo, Vec2(0))};
}

// The first and last column holding a drawn pixel: a wrapped text's image is as wide as its
// rectangle, whatever its lines are.
Vec2 inkColumns(const SDL_Surface& rgba) {
  int first = rgba.w, last = -1;
  for (int y = 0; y < rgba.h; ++y) {
    const auto* row = static_cast<const Uint8*>(rgba.pixels) + y * rgba.pitch;
    for (int x = 0; x < rgba.w; ++x)
      if (row[x * 4 + 3] != 0) first = std::min(first, x), last = std::max(last, x);
  }
  return last < 0 ? Vec2(0) : Vec2(first, last + 1);
}

// The first canvas of every shown object, each with the index of the nearest one above it.
template <class Found>
void findCanvases(const Object& o, int above, std::vector<Found>& out) {
  if (!o.activeSelf()) return;
  for (const auto& c : o.components())
    if (const Component& component = *c; typeid(component) == typeid(Canvas)) {
      out.push_back({static_cast<const Canvas*>(c.get()), above});
      above = static_cast<int>(out.size()) - 1;
      break;
    }
  for (const auto& child : o.children()) findCanvases(*child, above, out);
}

}  // namespace

Rect adCloseButton(Vec2 screen) {
  // At 1280 × 720 the side is 64.8 pixels, and the button keeps 0.35 of that, about 23 pixels,
  // clear of the top and right edges.
  const float s = std::clamp(std::min(screen.x, screen.y) * 0.09f, 36.0f, 96.0f);
  return {{screen.x - s * 1.35f, screen.y - s * 1.35f}, {s, s}};
}

UiRenderer::UiRenderer(const std::filesystem::path& shaderDir)
    : shaderDir_(shaderDir), program_(shaderDir, "ui", "", iconShaderFile()) {
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  struct Attribute {
    int floats;
    size_t offset;
  };
  const Attribute attributes[] = {{2, offsetof(Vertex, position)},  {2, offsetof(Vertex, local)},
                                  {2, offsetof(Vertex, uv)},        {2, offsetof(Vertex, halfSize)},
                                  {4, offsetof(Vertex, colour)},    {2, offsetof(Vertex, shapeFill)},
                                  {4, offsetof(Vertex, atlasRect)}, {4, offsetof(Vertex, clip)}};
  for (GLuint i = 0; i < std::size(attributes); ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attributes[i].floats, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(attributes[i].offset));
  }
  glBindVertexArray(0);
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  atlasHeight_ = kFirstAtlasHeight;
  clearAtlas();
  fontsOk_ = TTF_WasInit() || TTF_Init() == 0;
  if (!fontsOk_) std::fprintf(stderr, "mazeroll: no text: %s\n", TTF_GetError());
}

UiRenderer::~UiRenderer() {
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  glDeleteTextures(1, &atlas_);
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vao_);
}

// Empties the atlas: every string is rendered again when next drawn. The texels are left
// undefined rather than zeroed (16 MB written at every start): each string brings its own
// transparent border, the only texels around it that filtering reaches.
void UiRenderer::clearAtlas() {
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, atlasHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texts drawn this frame stay listed: emptied mid-frame, the atlas still showed them.
  // The strings kept are gone with their pixels: a label drawn all along must not be drawn
  // from the place a newer string took.
  texts_.clear();
  shelf_ = Vec2(0);
  shelfHeight_ = 0;
}

TTF_Font* UiRenderer::font(int pixels, bool bold) {
  // A failed font stays in the map as null, so it is tried and reported once per size and weight
  // rather than each frame.
  auto [it, inserted] = fonts_.try_emplace({pixels, bold}, nullptr);
  if (inserted) {
    it->second = TTF_OpenFont(bold ? kBoldFont : kFont, pixels);
    if (!it->second)
      std::fprintf(stderr, "mazeroll: font %s: %s\n", bold ? kBoldFont : kFont, TTF_GetError());
  }
  return it->second;
}

const UiRenderer::TextTexture* UiRenderer::textTexture(const std::string& text, int pixels, bool bold,
                                                       int wrap, int align) {
  const TextKey key{text, pixels, bold, wrap, align};
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* f = fontsOk_ ? font(pixels, bold) : nullptr;
  if (!f) return nullptr;
  TTF_SetFontWrappedAlign(f, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                             : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                          : TTF_WRAPPED_ALIGN_CENTER);
  SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                         static_cast<Uint32>(wrap));
  if (!rendered) return nullptr;
  // Blended output is ARGB8888 with padded rows; GL wants RGBA bytes.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return nullptr;
  // Strings go left to right in shelves one string high, each inside a border of one clear
  // texel; a full atlas is drawn from first, then emptied.
  const Vec2 size{rgba->w, rgba->h};
  const Vec2 padded = size + 2.0f;
  if (padded.x > kAtlasSize || padded.y > kAtlasSize) {
    SDL_FreeSurface(rgba);
    return nullptr;
  }
  if (shelf_.x + padded.x > kAtlasSize) shelf_ = {0, shelf_.y + shelfHeight_}, shelfHeight_ = 0;
  if (shelf_.y + padded.y > atlasHeight_) {
    flush();
    if (atlasHeight_ < kAtlasSize) atlasHeight_ *= 2;
    while (atlasHeight_ < padded.y) atlasHeight_ *= 2;  // padded.y is within kAtlasSize
    clearAtlas();
  }
  TextTexture t;
  t.at = shelf_ + 1.0f;
  t.size = size;
  t.ink = inkColumns(*rgba);
  const int skip = std::max(1, TTF_FontLineSkip(f));
  t.lines = 1 + (rgba->h - TTF_FontHeight(f) + skip / 2) / skip;
  t.lastUsed = frame_;
  const int w = rgba->w, h = rgba->h, rowBytes = (w + 2) * 4;
  std::vector<uint8_t> bordered(static_cast<size_t>(rowBytes) * (h + 2), 0);
  for (int y = 0; y < h; ++y)
    std::memcpy(&bordered[static_cast<size_t>(y + 1) * rowBytes + 4],
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(w) * 4);
  SDL_FreeSurface(rgba);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(shelf_.x), static_cast<GLint>(shelf_.y), w + 2, h + 2,
                  GL_RGBA, GL_UNSIGNED_BYTE, bordered.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  shelf_.x += padded.x;
  shelfHeight_ = std::max(shelfHeight_, padded.y);
  return &texts_.emplace(key, t).first->second;
}

bool UiRenderer::fitsAt(const std::string& text, int pixels, bool bold, int wrap, int height) {
  TTF_Font* f = fontsOk_ ? font(pixels, bold) : nullptr;
  // Without a font nothing will be drawn, so the text is not reported as overflowing.
  if (!f) return true;
  auto width = [f](const std::string& s) {
    int w = 0, h = 0;
    TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return w;
  };
  // Greedy wrapping at spaces and line breaks, as SDL_ttf wraps; a word wider than the
  // rectangle would be cut in two.
  int lines = 0;
  size_t start = 0;
  // The <= makes an empty text count as one line, and a final line break open one more: "a\n" has
  // two lines.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string paragraph = text.substr(start, end - start);
    std::string line;
    ++lines;
    for (size_t at = 0; at <= paragraph.size();) {
      const size_t space = std::min(paragraph.find(' ', at), paragraph.size());
      const std::string word = paragraph.substr(at, space - at);
      if (width(word) > wrap) return false;
      const std::string longer = line.empty() ? word : line + " " + word;
      // With a wrap of 100, words 60 and 50 wide do not share a line; the second starts a new one.
      if (!line.empty() && width(longer) > wrap) {
        ++lines;
        line = word;
      } else {
        line = longer;
      }
      at = space + 1;
    }
    start = end + 1;
  }
  // One pixel of slack, as drawText() cuts the rectangle's height to whole pixels.
  return lines * TTF_FontLineSkip(f) <= height + 1;
}

UiRenderer::TextFit UiRenderer::fitText(const std::string& text, int pixels, bool bold, int wrap,
                                        int height) {
  // Measuring several sizes word by word is slow, so the outcome is remembered for each text,
  // size, weight and rectangle.
  const FitKey key{text, pixels, bold, wrap, height};
  if (auto it = fitted_.find(key); it != fitted_.end()) return it->second;
  // A text that does not fit its rectangle (a longer translation) is drawn at the largest size
  // that does, down to half its own, with a quarter of its height clear at either side.
  auto fits = [&](int p) { return fitsAt(text, p, bold, wrap - p / 2, height); };
  TextFit chosen{pixels, fits(pixels)};
  // Steps shrink with the size: from 48 it tries 47, 45, 43, 41, 39, 38 and so on down to 24. If
  // none fits, the asked size stays with `fits` false, which drawText() reports.
  for (int p = pixels - 1; !chosen.fits && p >= std::max(4, pixels / 2); p -= std::max(1, p / 20))
    if (fits(p)) chosen = {p, true};
  // Texts that keep changing, such as counters, would otherwise grow the cache without end.
  // Clearing it costs only new measurements.
  if (fitted_.size() > 4096) fitted_.clear();
  return fitted_.emplace(key, chosen).first->second;
}

void UiRenderer::drawShape(Rect r, Vec4 colour, SpriteShape shape, float fill, Vec4 atlasRect) {
  if (r.size.x <= 0 || r.size.y <= 0 || colour.a <= 0.001f) return;
  const Vec4 clipCorners = scissors_.empty() ? kNoClip : Vec4(scissors_.back().min, scissors_.back().max());
  const Vec2 half = r.size * 0.5f;
  const Vec2 shapeFill{static_cast<float>(shape), std::clamp(fill, 0.0f, 1.0f)};
  auto corner = [&](float cx, float cy) {
    const Vec2 c{cx, cy};
    return Vertex{r.min + c * r.size, (c - 0.5f) * r.size, {cx, 1 - cy}, half, colour,
                  shapeFill,          atlasRect,           clipCorners};
  };
  addQuad(corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1));
}

void UiRenderer::addQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void UiRenderer::drawQuad(const std::array<Vec2, 4>& corners, Vec4 colour, bool disc, const Vec4* clip) {
  constexpr Vec2 kAcross[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const Vec2 shapeFill{static_cast<float>(disc ? SpriteShape::SoftDisc : SpriteShape::Rect), 1};
  const Vec4 clipCorners = clip ? *clip : kNoClip;
  auto corner = [&](int i) {
    return Vertex{corners[i], kAcross[i], Vec2(0), Vec2(1), colour, shapeFill, Vec4(0), clipCorners};
  };
  addQuad(corner(0), corner(1), corner(2), corner(3));
}

void UiRenderer::drawText(const std::string& english, Rect r, float pixels, Vec4 colour, bool bold,
                          int align) {
  const std::string& text = translate(english);
  if (text.empty() || colour.a <= 0.001f) return;
  const int asked = std::clamp(static_cast<int>(std::lround(pixels)), 4, 256);
  // Wrap only what a rectangle of a usable width holds; narrow ones let text overflow centred.
  const int wrap = r.size.x >= asked * 2 ? static_cast<int>(r.size.x) : 0;
  const TextFit fit =
      wrap > 0 ? fitText(text, asked, bold, wrap, static_cast<int>(r.size.y)) : TextFit{asked, true};
  const int px = fit.pixels;
  const TextTexture* t = textTexture(text, px, bold, wrap, align);
  if (!t) return;
  if (wrap > 0 && (!fit.fits || t->size.x > r.size.x + 1 || t->size.y > r.size.y + 1))
    overflowing_.push_back(text);
  Vec2 at{r.min.x, r.center().y - t->size.y * 0.5f};
  if (align == 1) at.x = r.center().x - t->size.x * 0.5f;
  if (align == 2) at.x = r.max().x - t->size.x;
  at = glm::round(at);
  drawn_.push_back({english, text, asked, px, r.min, r.size, t->size, t->ink + (at.x - r.min.x), t->lines});
  const Vec4 atlasRect = Vec4(t->at, t->size) / Vec4(kAtlasSize, atlasHeight_, kAtlasSize, atlasHeight_);
  // A soft drop shadow keeps light text readable over the bright sky and floor.
  if (colour.r + colour.g + colour.b > 1.5f)
    drawShape({at + Vec2(1, -2) * std::max(1.0f, px / 24.0f), t->size}, {0, 0, 0, colour.a * 0.45f},
              SpriteShape::Text, 1, atlasRect);
  drawShape({at, t->size}, colour, SpriteShape::Text, 1, atlasRect);
}

void UiRenderer::pushScissor(Rect r) {
  // Clipping to the enclosing area too means a nested scroll area cannot show anything outside its
  // parent. Each push needs its popScissor().
  if (!scissors_.empty()) r = intersect(r, scissors_.back());
  scissors_.push_back(r);
}

void UiRenderer::popScissor() { scissors_.pop_back(); }

namespace {

// Quads smaller than this join the run before them rather than start one of their own: a
// draw call costs more than shading them with the full shader.
constexpr float kOwnRunPixels = 4096;

}  // namespace

// One variant a frame, so that none of them holds up the first frame or any later one much.
void UiRenderer::buildVariants() {
  if (!textsProgram_)
    textsProgram_ = std::make_unique<ShaderProgram>(shaderDir_, "ui", "#define TEXTS\n", iconShaderFile());
  else if (!plainProgram_)
    plainProgram_ = std::make_unique<ShaderProgram>(shaderDir_, "ui", "#define PLAIN\n", iconShaderFile());
}

// The batch in runs of quads in order, each drawn by the cheapest program that draws all of
// its quads: a full-screen dimming or a page of text is not shaded as a star.
void UiRenderer::flush() {
  if (vertices_.empty()) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  auto programOf = [this](const Vertex& v) {
    const auto shape = static_cast<SpriteShape>(static_cast<int>(v.shapeFill.x + 0.5f));
    if (shape == SpriteShape::Text && textsProgram_) return Texts;
    return (shape == SpriteShape::Rect || shape == SpriteShape::SoftDisc) && plainProgram_ ? Plain : Full;
  };
  auto draw = [&](Program p, size_t first, size_t end) {
    ShaderProgram& program = p == Texts ? *textsProgram_ : p == Plain ? *plainProgram_ : program_;
    program.use();
    program.set("uScreen", screen_);
    program.set("uTexture", 0);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(end - first));
    ++calls_;
  };
  size_t runStart = 0;
  Program run = programOf(vertices_[0]);
  for (size_t i = 6; i < vertices_.size(); i += 6) {
    const Program p = programOf(vertices_[i]);
    if (p == run) continue;
    const Vec2 size = glm::abs(vertices_[i + 2].position - vertices_[i].position);
    if (run == Full && size.x * size.y < kOwnRunPixels) continue;
    draw(run, runStart, i);
    runStart = i;
    run = p;
  }
  draw(run, runStart, vertices_.size());
  glBindVertexArray(0);
  vertices_.clear();
}

// A frame around the control that has the keyboard and game-pad focus.
void UiRenderer::drawFocus(Rect r) {
  const float w = std::max(3.0f, std::min(r.size.x, r.size.y) * 0.06f);
  const Vec4 gold{1, 0.85f, 0.2f, 1};
  // Grows the rectangle outwards first, so the frame surrounds the control instead of covering its
  // edge. A 200 × 100 control gets bars 6 pixels thick.
  r = {r.min - Vec2(w), r.size + Vec2(2 * w)};
  drawShape({r.min, {r.size.x, w}}, gold, SpriteShape::Rect);
  drawShape({{r.min.x, r.max().y - w}, {r.size.x, w}}, gold, SpriteShape::Rect);
  drawShape({r.min, {w, r.size.y}}, gold, SpriteShape::Rect);
  drawShape({{r.max().x - w, r.min.y}, {w, r.size.y}}, gold, SpriteShape::Rect);
}

void UiRenderer::drawTree(const Object& o, const RenderView& view) {
  if (!o.activeSelf()) return;
  const Image* image = o.getComponent<Image>();
  const Text* text = o.getComponent<Text>();
  const ScrollRect* strip = o.getComponent<ScrollRect>();
  if (image || text || strip) {
    const UiFrame frame = uiFrameOf(o);
    const Rect r = frame.screenRect();
    const Button* button = o.getComponent<Button>();
    const float dim = button && !button->interactable ? 0.5f : 1.0f;
    if (image && image->enabled()) {
      const float fill = image->filled || image->fillAmount < 1 ? image->fillAmount : 1.0f;
      Vec4 c = image->color;
      c.a *= dim;
      drawShape(r, c, spriteShape(image->sprite), fill);
    }
    // A control whose looks are switched off is not drawn, nor is its focus.
    const bool drawn = (image && image->enabled()) || (text && text->enabled());
    if (&o == focused_ && drawn) drawFocus(r);
    if (text && text->enabled()) {
      Vec4 c = text->color;
      c.a *= dim;
      drawText(text->text, r, text->fontSize * std::abs(frame.scale.y), c, text->bold,
               alignmentOf(text->alignment));
    }
    if (strip && strip->enabled()) {
      pushScissor(r);
      for (const auto& child : o.children()) drawTree(*child, view);
      popScissor();
      return;
    }
  }
  for (const auto& child : o.children()) drawTree(*child, view);
}

void UiRenderer::drawAdvertisement(Scene& scene, const RenderView& view) {
  const Vec2 s = view.screen;
  // Text sizes are given for a short side of 720 pixels: at 1080 the factor is 1.5 and the title's
  // 54 becomes 81.
  const float u = std::min(s.x, s.y) / 720.0f;
  const float t = view.time;
  drawShape({{0, 0}, s}, {0.05f, 0.06f, 0.1f, 0.92f}, SpriteShape::Rect);
  const Rect card{{s.x * 0.2f, s.y * 0.2f}, {s.x * 0.6f, s.y * 0.6f}};
  // The sine moves green between 0.45 and 0.65, a slow pulse of the card.
  drawShape(card, {0.98f, 0.55f + 0.1f * std::sin(t * 2), 0.2f, 1}, SpriteShape::Panel);
  drawShape({card.min + card.size * Vec2(0.05f, 0.45f), card.size * Vec2(0.9f, 0.45f)}, {1, 1, 1, 0.18f},
            SpriteShape::Panel);
  const bool rewarded = scene.engine().ads().showingKind().find("reward") != std::string::npos;
  drawText(N_("ADVERTISEMENT"), {card.min + card.size * Vec2(0, 0.6f), card.size * Vec2(1, 0.3f)}, 54 * u,
           {1, 1, 1, 1}, true, 1);
  drawText(rewarded ? N_("Watch to the end for your reward") : N_("Your game continues in a moment"),
           {card.min + card.size * Vec2(0, 0.2f), card.size * Vec2(1, 0.25f)}, 28 * u, {1, 1, 1, 0.95f},
           false, 1);
  const Rect close = adCloseButton(s);
  drawShape(close, {1, 1, 1, 0.95f}, SpriteShape::Round);
  drawText("X", close, close.size.y * 0.55f, {0.15f, 0.15f, 0.2f, 1}, true, 1);
}

int UiRenderer::draw(Scene& scene, const RenderView& view) {
  ++frame_;
  overflowing_.clear();
  drawn_.clear();
  calls_ = 0;
  screen_ = view.screen;
  if (foundVersion_ != scene.structureVersion()) {
    found_.clear();
    for (const auto& root : scene.roots()) findCanvases(*root, -1, found_);
    foundVersion_ = scene.structureVersion();
  }
  // Canvases drawn: the shown ones not inside another shown one, in sort order (scene order
  // among equals).
  canvases_.clear();
  covered_.assign(found_.size(), 0);
  for (size_t i = 0; i < found_.size(); ++i) {
    const FoundCanvas& f = found_[i];
    const bool inside = f.above >= 0 && covered_[f.above];
    covered_[i] = inside || f.canvas->enabled();
    if (!inside && f.canvas->enabled()) canvases_.push_back(f.canvas);
  }
  std::stable_sort(canvases_.begin(), canvases_.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  const UiSystem* ui = scene.system<UiSystem>();
  focused_ = ui ? ui->focused() : nullptr;
  for (const Canvas* c : canvases_) drawTree(c->object(), view);
  if (scene.engine().ads().showing()) drawAdvertisement(scene, view);
  flush();
  if (frame_ > 1) buildVariants();
  // Strings not drawn for a while are forgotten; their atlas space comes back when it fills.
  std::erase_if(texts_,
                [this](const auto& entry) { return frame_ - entry.second.lastUsed > kTextKeepFrames; });
  return calls_;
}

}  // namespace mz
