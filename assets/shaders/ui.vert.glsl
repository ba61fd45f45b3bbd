#version 330 core
// One rectangle in screen pixels (origin bottom-left).
layout(location = 0) in vec2 aCorner;
uniform vec2 uScreen;
uniform vec4 uRect;  // x, y, width, height
out vec2 vLocal;     // pixels from the rectangle's centre
out vec2 vUv;
void main() {
  vec2 p = uRect.xy + aCorner * uRect.zw;
  vLocal = (aCorner - 0.5) * uRect.zw;
  vUv = vec2(aCorner.x, 1.0 - aCorner.y);
  gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
