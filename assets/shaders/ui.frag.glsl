#version 330 core
// Procedural sprites as distance fields, antialiased over about one pixel. llvmpipe runs every
// branch for every pixel, so the large plain parts of the UI (texts, rectangles, soft discs)
// are drawn by variants that hold only their own code:
//   TEXTS   texts only
//   PLAIN   rectangles and soft discs only
in vec2 vLocal;
in vec2 vUv;
flat in vec2 vHalfSize;
flat in vec4 vColour;
flat in int vShape;  // SpriteShape: 0 rect, 1 round, 2 knob, 3 panel, 4 ring, 5 star, 6 play, 7 text, 8 soft disc, 9 on the game's icons
flat in float vFill;
flat in vec4 vAtlasRect;  // a text's place in the atlas
flat in vec4 vClip;       // a scrolling strip's viewport
uniform sampler2D uTexture;
out vec4 fragColour;

float box(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float cover(float d) { return clamp(0.5 - d, 0.0, 1.0); }

// The game's icons (UI_ICONS, uiIcon), when it has any.
#pragma library

void main() {
  if (vUv.x > vFill || any(lessThan(gl_FragCoord.xy, vClip.xy)) || any(greaterThanEqual(gl_FragCoord.xy, vClip.zw))) discard;
#if defined(TEXTS)
  fragColour = texture(uTexture, vAtlasRect.xy + vUv * vAtlasRect.zw) * vColour;
#elif defined(PLAIN)
  float alpha = vShape == 8 ? 1.0 - smoothstep(0.8, 1.0, length(vLocal / vHalfSize)) : 1.0;
  fragColour = vec4(vColour.rgb, vColour.a * alpha);
#else
  vec2 halfSize = vHalfSize;
  vec2 p = vLocal;
  float radius = min(halfSize.x, halfSize.y);
  vec3 shade = vec3(1.0);
  float alpha = 1.0;
  if (vShape == 7) {
    fragColour = texture(uTexture, vAtlasRect.xy + vUv * vAtlasRect.zw) * vColour;
    return;
  } else if (vShape == 1) {
    alpha = cover(length(p) - radius);
  } else if (vShape == 2) {
    float d = length(p);
    alpha = cover(d - radius);
    // A domed knob: lit from the top, a darker rim.
    float h = clamp(1.0 - d / radius, 0.0, 1.0);
    shade = vec3(0.75 + 0.35 * h + 0.25 * clamp(p.y / radius, -1.0, 1.0)) * (d > radius * 0.85 ? 0.8 : 1.0);
  } else if (vShape == 3) {
    float r = min(radius * 0.45, 22.0);
    float d = box(p, halfSize, r);
    alpha = cover(d);
    shade = vec3(0.9 + 0.18 * (1.0 - vUv.y)) * (d > -2.0 ? 0.82 : 1.0);
  } else if (vShape == 4) {
    alpha = cover(abs(length(p) - radius * 0.92) - radius * 0.08);
  } else if (vShape == 5) {
    // Five spikes: |cos(2.5 a)| for the angle a from straight up, without atan and cos (dear
    // on llvmpipe, which runs every shape's code for every pixel): cos(a / 2) comes from
    // cos(a) by the half-angle rule and cos(5 x) = 16 cos^5 x - 20 cos^3 x + 5 cos x.
    vec2 q = p / radius;
    float r = length(q);
    float h = sqrt(clamp(0.5 + 0.5 * q.y / max(r, 1e-6), 0.0, 1.0));
    float h2 = h * h;
    float c = abs(h * (5.0 + h2 * (16.0 * h2 - 20.0)));
    float spike = 0.55 + 0.45 * c * c * c;
    alpha = cover((r - spike * 0.95) * radius);
  } else if (vShape == 8) {
    alpha = 1.0 - smoothstep(0.8, 1.0, length(p / halfSize));
  } else if (vShape == 6) {
    vec2 q = p / radius;
    float d = max(-q.x - 0.5, abs(q.y) * 1.15 + q.x * 0.6 - 0.55);
    alpha = cover(d * radius);
#ifdef UI_ICONS
  } else if (vShape >= 9) {
    alpha = cover(uiIcon(vShape - 9, p, radius, shade));
#endif
  }
  fragColour = vec4(vColour.rgb * shade, vColour.a * alpha);
#endif
}
