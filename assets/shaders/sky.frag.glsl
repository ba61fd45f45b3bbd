#version 330 core
// A gradient dome with drifting cloud bands and the sun; "_Rotation" turns it about the vertical.
// BELOW is the part under the horizon: the ground's gradient and the sun's wide glow only, as
// neither clouds nor the sun's disc reach below it (llvmpipe would shade them all the same).
// Without it the whole screen is drawn as one part.
in vec4 vFar;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;         // turned with the dome
uniform sampler2D uClouds;
out vec4 fragColour;
void main() {
  vec3 d = normalize(vFar.xyz / vFar.w);
  float up = d.y;
  float sun = max(dot(d, uToSun), 0.0);
#ifdef BELOW
  vec3 colour = mix(uHorizon, uGround, clamp(-up * 4.0, 0.0, 1.0));
  colour += vec3(1.0, 0.9, 0.7) * (pow(sun, 12.0) * 0.25);
#else
  vec3 colour = up > 0.0 ? mix(uHorizon, uZenith, pow(up, 0.6)) : mix(uHorizon, uGround, clamp(-up * 4.0, 0.0, 1.0));
  if (up > 0.02) {
    vec2 uv = d.xz / (up + 0.15) * 0.35;
    float cloud = texture(uClouds, uv).r;
    float amount = smoothstep(0.72, 0.95, cloud) * smoothstep(0.02, 0.25, up);
    colour = mix(colour, vec3(1.0), amount * 0.8);
  }
  colour += vec3(1.0, 0.9, 0.7) * (pow(sun, 600.0) * 2.0 + pow(sun, 12.0) * 0.25);
#endif
  fragColour = vec4(colour, 1.0);
}
