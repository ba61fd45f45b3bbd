#version 330 core
in vec2 vUv;
in vec4 vColour;
in float vRound;
out vec4 fragColour;
void main() {
  float alpha = vColour.a;
  if (vRound > 0.5) alpha *= 1.0 - smoothstep(0.8, 1.0, length(vUv));
  fragColour = vec4(vColour.rgb, alpha);
}
