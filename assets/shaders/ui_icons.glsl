// The game's icons for the UI shader: 0 coin, 1 heart, 2 lock (src/content/sprites.cpp names
// them). Each gives the signed distance in pixels from its outline, negative inside, and may
// shade what it covers.
#define UI_ICONS

float iconBox(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float uiIcon(int icon, vec2 p, float radius, inout vec3 shade) {
  if (icon == 0) {
    // A coin: a disc with a raised rim, lit from the top left.
    float d = length(p);
    float ring = smoothstep(radius * 0.7, radius * 0.74, d) * (1.0 - smoothstep(radius * 0.8, radius * 0.84, d));
    shade = vec3(1.0 - 0.25 * ring + 0.2 * clamp(-p.x / radius - p.y / radius, -1.0, 1.0) * 0.5);
    return d - radius;
  }
  if (icon == 1) {
    vec2 q = vec2(abs(p.x), p.y) / radius * 0.58 + vec2(0.0, 0.52);
    float d;
    if (q.x + q.y > 1.0) d = length(q - vec2(0.25, 0.75)) - 0.35355;
    else d = sqrt(min(dot(q - vec2(0.0, 1.0), q - vec2(0.0, 1.0)), dot(q - 0.5 * max(q.x + q.y, 0.0), q - 0.5 * max(q.x + q.y, 0.0)))) * sign(q.x - q.y);
    shade = vec3(1.0 + 0.25 * clamp(p.y / radius, -1.0, 1.0));
    return d / 0.58 * radius;
  }
  // The padlock: a body with a keyhole under a shackle.
  vec2 q = p / radius;
  float body = iconBox(q - vec2(0.0, -0.3), vec2(0.65, 0.5), 0.12);
  float shackle = abs(length(q - vec2(0.0, 0.25)) - 0.38) - 0.11;
  shackle = max(shackle, -(q.y - 0.2));
  float hole = length(q - vec2(0.0, -0.3)) - 0.12;
  return max(min(body, shackle), -hole) * radius;
}
