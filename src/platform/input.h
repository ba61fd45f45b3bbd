#pragma once
// Input state for one frame. Every source (SDL events, the test harness, the autoplay bot)
// queues the same events; beginFrame() applies them, so injected input takes the same path
// as a person's.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace mz {

enum class Key { Left, Right, Up, Down, W, A, S, D, K, Escape, Space, Enter, Count };

struct InputEvent {
  enum class Type { KeyDown, KeyUp, PointerMove, PointerDown, PointerUp, Wheel, GamepadAxis };
  Type type;
  Key key = Key::Count;
  int button = 0;    // pointer button; a touch is button 0
  Vec2 position{0};  // screen pixels, origin bottom-left, y up
  float value = 0;   // wheel steps, or a game-pad axis value in [-1, 1]
  int axis = 0;      // 0 = horizontal, 1 = vertical (game-pad left stick)
};

// Everything the game can read from Input in one frame. Replays keep it per frame and put it
// back, so a replay reads what the run read, whatever keys, bindings or window it plays in.
struct InputState {
  Vec2 axes{0};  // "Horizontal", "Vertical"
  Vec2 pointer{0}, downPosition{0}, upPosition{0};
  uint8_t pointerHeld = 0, pointerDown = 0, pointerUp = 0;  // one bit per button
  float wheel = 0;
  std::array<uint8_t, static_cast<size_t>(Key::Count)> keys{};  // kHeld | kDown | kUp
  static constexpr uint8_t kHeld = 1, kDown = 2, kUp = 4;
  bool operator==(const InputState&) const = default;
};

class Input {
 public:
  static constexpr int kButtons = 3;

  void queue(const InputEvent& e) { queued_.push_back(e); }
  // Applies the queued events: the start of every frame.
  void beginFrame();

  // Convenience injectors.
  void pressKey(Key k) { queue({InputEvent::Type::KeyDown, k}); }
  void releaseKey(Key k) { queue({InputEvent::Type::KeyUp, k}); }
  void movePointer(Vec2 p) { queue({InputEvent::Type::PointerMove, Key::Count, 0, p}); }
  void pressPointer(Vec2 p, int button = 0) { queue({InputEvent::Type::PointerDown, Key::Count, button, p}); }
  void releasePointer(Vec2 p, int button = 0) { queue({InputEvent::Type::PointerUp, Key::Count, button, p}); }
  void scroll(float steps) { queue({InputEvent::Type::Wheel, Key::Count, 0, pointer_, steps}); }
  void setGamepadAxis(int axis, float value) {
    queue({InputEvent::Type::GamepadAxis, Key::Count, 0, {0, 0}, value, axis});
  }

  bool key(Key k) const { return held_[idx(k)]; }
  bool keyDown(Key k) const { return down_[idx(k)]; }
  bool keyUp(Key k) const { return up_[idx(k)]; }

  Vec2 pointerPosition() const { return pointer_; }
  bool pointer(int button) const { return button >= 0 && button < kButtons && pointerHeld_[button]; }
  bool pointerDown(int button) const { return button >= 0 && button < kButtons && pointerDown_[button]; }
  bool pointerUp(int button) const { return button >= 0 && button < kButtons && pointerUp_[button]; }
  // Where the pointer went down and up this frame (a tap can do both in one frame).
  Vec2 pointerDownPosition() const { return downPosition_; }
  Vec2 pointerUpPosition() const { return upPosition_; }
  float wheel() const { return wheel_; }

  // "Horizontal" and "Vertical": arrows and WASD, or the game pad's left stick; in [-1, 1].
  float axis(const std::string& name) const;

  InputState state() const;
  // Replaces this frame's input with `s` (after beginFrame); the axes read s.axes until the
  // next beginFrame.
  void restore(const InputState& s);


 private:
  static size_t idx(Key k) { return static_cast<size_t>(k); }
  std::vector<InputEvent> queued_;
  std::array<bool, static_cast<size_t>(Key::Count)> held_{}, down_{}, up_{};
  std::array<bool, kButtons> pointerHeld_{}, pointerDown_{}, pointerUp_{};
  Vec2 pointer_{0}, downPosition_{0}, upPosition_{0};
  float wheel_ = 0;
  Vec2 gamepad_{0};
  bool restored_ = false;
  Vec2 restoredAxes_{0};
};

}  // namespace mz
