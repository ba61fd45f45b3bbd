#version 330 core
// Instanced meshes: one model matrix per instance. Built in variants (see mesh.frag.glsl):
//   WORLD_UV    texture laid in world metres, so scaled walls keep square bricks
//   FLAT_FACES  every face is flat: its normal and its light are the same all over it
//   OCCLUSION   vertical faces get darker feet
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
uniform vec2 uUvScale;
uniform vec2 uUvOffset;
uniform vec3 uCameraPos;
uniform float uFogDensity;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
#ifdef FLAT_FACES
flat out vec3 vNormal;
flat out vec3 vAmbient;
flat out vec3 vSun;
#else
out vec3 vNormal;
#endif
#if defined(GLOSS) || defined(EMISSION) || defined(GLOW)
out vec3 vWorld;
#endif
#ifdef OCCLUSION
out float vHeight;  // 0 at the foot of a vertical face, 1 at its top; 1 all over others
#endif
out vec2 vUv;
out float vFog;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(aModel) * aNormal);
  vNormal = n;
#ifdef FLAT_FACES
  vAmbient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vSun = max(dot(n, uToLight), 0.0) * uLightColour;
#endif
#if defined(GLOSS) || defined(EMISSION) || defined(GLOW)
  vWorld = world.xyz;
#endif
#ifdef OCCLUSION
  vHeight = abs(n.y) < 0.5 ? aPosition.y + 0.5 : 1.0;
#endif
  vec2 uv = aUv;
#ifdef WORLD_UV
  vec3 a = abs(n);
  uv = a.y > 0.5 ? world.xz : (a.x > 0.5 ? world.zy : world.xy);
#endif
  vUv = uv * uUvScale + uUvOffset;
  vFog = clamp(1.0 - exp(-uFogDensity * length(uCameraPos - world.xyz)), 0.0, 0.85);
  gl_Position = uViewProj * world;
}
