#version 330 core
in vec2 vCorner;
in vec4 vColour;
out vec4 fragColour;
void main() {
  float r = length(vCorner);
  float glow = pow(clamp(1.0 - r, 0.0, 1.0), 1.2);
  fragColour = vec4(vColour.rgb * glow * 1.2, vColour.a * glow);
}
