#version 330 core
in vec2 vCorner;
in vec3 vColour;
out vec4 fragColour;
void main() {
  float r = length(vCorner);
  float glow = pow(clamp(1.0 - r, 0.0, 1.0), 1.6);
  fragColour = vec4(vColour * glow * 1.4, 1.0);
}
