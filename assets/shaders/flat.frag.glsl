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
  // A glowing ribbon: a light core, pulses running along it towards the exit.
  float across = abs(vUvKind.y);
  float edge = 1.0 - smoothstep(0.75, 1.0, across);
  float flow = 1.0 + 0.12 * sin(vUvKind.x * 3.0 - uTime * 6.0);
  vec3 colour = mix(vColour.rgb, vec3(1.0), 0.45 * (1.0 - across));
  fragColour = vec4(min(colour * flow, vec3(1.0)), vColour.a * edge);
}
