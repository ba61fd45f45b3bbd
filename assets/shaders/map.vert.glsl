#version 330 core
// The map overlay, in pixels.
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in float aRound;
layout(location = 4) in float aClipped;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
out float vRound;
flat out float vClipped;
void main() {
  vUv = aUv;
  vColour = aColour;
  vRound = aRound;
  vClipped = aClipped;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
