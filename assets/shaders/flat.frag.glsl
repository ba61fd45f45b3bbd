#version 330 core
in vec3 vUvKind;
in vec4 vColour;
uniform float uTime;
out vec4 fragColour;
void main() {
  if (vUvKind.z > 0.5) {
    // A soft round shadow: u and v are both across, in [-1, 1].
    float r = length(vUvKind.xy);
    fragColour = vec4(0.0, 0.0, 0.0, vColour.a * (1.0 - smoothstep(0.3, 1.0, r)));
    return;
  }
  float edge = 1.0 - smoothstep(0.55, 1.0, abs(vUvKind.y));
  float flow = 0.75 + 0.25 * sin(vUvKind.x * 3.0 - uTime * 6.0);
  vec3 colour = mix(vColour.rgb, vec3(1.0), 0.35 * (1.0 - abs(vUvKind.y)));
  fragColour = vec4(colour * flow, vColour.a * edge);
}
