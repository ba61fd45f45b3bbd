#version 330 core
in vec3 vUvKind;
in vec4 vColour;
uniform float uTime;
uniform float uAlphaScale;  // the parts of a line hidden behind walls are fainter
out vec4 fragColour;
void main() {
  if (vUvKind.z > 1.5) {
    // Seen over walls: a dark-edged band with chevrons that point to the line's start and
    // drift towards it.
    float across = abs(vUvKind.y);
    float chevron = fract((vUvKind.x - across * 0.45 + uTime * 1.2) / 1.6);
    vec3 colour = mix(vColour.rgb, vec3(1.0), 0.35 * (1.0 - across));
    colour = mix(colour, vec3(0.1, 0.08, 0.02), step(chevron, 0.28) * step(across, 0.8));
    colour = mix(colour, vec3(0.05), smoothstep(0.8, 0.92, across));
    fragColour = vec4(colour, uAlphaScale * vColour.a * (1.0 - smoothstep(0.92, 1.0, across)));
    return;
  }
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
