#version 330 core
// Soft outdoor light: hemisphere ambient, a lambert sun, Blinn highlights for glossy
// materials, a rim for glowing ones, darkened wall feet as baked occlusion, distance haze.
// Built in variants by the features a batch uses, because llvmpipe shades both sides of every
// branch under a mask, so an uber-shader makes each pixel pay for all of them:
//   GLOSS       highlights (uGloss > 0)
//   EMISSION    part glow, part lit (0 < uEmission < 1)
//   GLOW        glow only: a full emission leaves nothing of the light
//   FLAT_FACES, OCCLUSION   as in mesh.vert.glsl
#ifdef FLAT_FACES
flat in vec3 vNormal;
flat in vec3 vAmbient;
flat in vec3 vSun;
#else
in vec3 vNormal;
#endif
#if defined(GLOSS) || defined(EMISSION) || defined(GLOW)
in vec3 vWorld;
#endif
#ifdef OCCLUSION
in float vHeight;
#endif
in vec2 vUv;
in float vFog;
uniform sampler2D uTexture;
uniform vec4 uColour;
uniform float uEmission;
uniform float uGloss;
uniform float uPulse;  // glowing materials breathe by this much
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColour;
uniform float uTime;
out vec4 fragColour;
void main() {
#ifdef FLAT_FACES
  vec3 n = vNormal;
#else
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
#endif
  vec3 albedo = texture(uTexture, vUv).rgb * uColour.rgb;
#if defined(GLOSS) || defined(EMISSION) || defined(GLOW)
  vec3 toEye = normalize(uCameraPos - vWorld);
#endif
#if defined(EMISSION) || defined(GLOW)
  float rim = 1.0 - max(dot(n, toEye), 0.0);
  float pulse = 1.0 + uPulse * sin(uTime * 4.0 + vWorld.x * 0.7 + vWorld.z * 0.5);
  vec3 glow = albedo * (1.1 + 0.6 * rim * rim) * pulse;
#endif
#ifdef GLOW
  vec3 colour = glow;
#else
#ifdef OCCLUSION
  float occlusion = mix(0.55, 1.0, smoothstep(0.0, 0.7, vHeight));
#else
  float occlusion = 1.0;
#endif
#ifdef FLAT_FACES
  vec3 ambient = vAmbient;
  vec3 sun = vSun;
#else
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 sun = max(dot(n, uToLight), 0.0) * uLightColour;
#endif
  vec3 lit = albedo * (ambient * occlusion + sun * mix(0.75, 1.0, occlusion));
#ifdef GLOSS
  vec3 halfway = normalize(uToLight + toEye);
  lit += pow(max(dot(n, halfway), 0.0), 8.0 + 120.0 * uGloss) * uGloss * uLightColour;
#endif
#ifdef EMISSION
  vec3 colour = mix(lit, glow, uEmission);
#else
  vec3 colour = lit;
#endif
#endif
  colour = mix(colour, uFogColour, vFog);
  fragColour = vec4(colour, uColour.a);
}
