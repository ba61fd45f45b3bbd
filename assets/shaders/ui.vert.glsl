#version 330 core
// The UI batch: corners of rectangles in screen pixels (origin bottom-left), each carrying its
// rectangle's look.
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aHalfSize;
layout(location = 4) in vec4 aColour;
layout(location = 5) in vec2 aShapeFill;
layout(location = 6) in vec4 aAtlasRect;
layout(location = 7) in vec4 aClip;
uniform vec2 uScreen;
out vec2 vLocal;  // pixels from the rectangle's centre
out vec2 vUv;
flat out vec2 vHalfSize;
flat out vec4 vColour;
flat out int vShape;
flat out float vFill;
flat out vec4 vAtlasRect;
flat out vec4 vClip;
void main() {
  vLocal = aLocal;
  vUv = aUv;
  vHalfSize = aHalfSize;
  vColour = aColour;
  vShape = int(aShapeFill.x + 0.5);
  vFill = aShapeFill.y;
  vAtlasRect = aAtlasRect;
  vClip = aClip;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
