#version 330 core
in vec2 vCorner;
in vec4 vColour;
out vec4 fragColour;
void main() {
  float r = length(vCorner);
  // x^1.2 to within 0.025, without the logarithm and exponential a pow costs each pixel.
  float x = clamp(1.0 - r, 0.0, 1.0);
  float glow = x * (0.8 + 0.2 * x);
  fragColour = vec4(vColour.rgb * glow * 1.2, vColour.a * glow);
}
