#version 330 core
in vec2 vUv;
in vec4 vColour;
in float vRound;
flat in float vClipped;
uniform vec4 uClip;  // the shown area in window pixels: lower left, upper right (excluded)
out vec4 fragColour;
void main() {
  if (vClipped > 0.5 &&
      (any(lessThan(gl_FragCoord.xy, uClip.xy)) || any(greaterThanEqual(gl_FragCoord.xy, uClip.zw))))
    discard;
  float alpha = vColour.a;
  if (vRound > 0.5) alpha *= 1.0 - smoothstep(0.8, 1.0, length(vUv));
  fragColour = vec4(vColour.rgb, alpha);
}
