#version 330 core
// Instanced meshes: one model matrix per instance.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
uniform int uWorldUv;      // 1: texture laid in world metres, so scaled walls keep square bricks
uniform vec2 uUvScale;
uniform vec2 uUvOffset;
uniform vec3 uCameraPos;
uniform float uFogDensity;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out float vHeight;
out float vFog;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(mat3(aModel) * aNormal);
  vec2 uv = aUv;
  if (uWorldUv == 1) {
    vec3 n = abs(vNormal);
    uv = n.y > 0.5 ? world.xz : (n.x > 0.5 ? world.zy : world.xy);
  }
  vUv = uv * uUvScale + uUvOffset;
  vHeight = aPosition.y + 0.5;
  vFog = clamp(1.0 - exp(-uFogDensity * length(uCameraPos - world.xyz)), 0.0, 0.85);
  gl_Position = uViewProj * world;
}
