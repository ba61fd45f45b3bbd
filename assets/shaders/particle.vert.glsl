#version 330 core
// A camera-facing quad per particle: centre and size, premultiplied colour and opacity.
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColourOpacity;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColour;
void main() {
  vec3 p = aCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCentreSize.w;
  vCorner = aCorner * 2.0;
  vColour = aColourOpacity;
  gl_Position = uViewProj * vec4(p, 1.0);
}
