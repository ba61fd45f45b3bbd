#version 330 core
// One triangle covering the screen at the far plane. The far-plane point is interpolated as it
// is (w stays 1 on screen, so that is exact), which spares each pixel a matrix product.
uniform mat4 uInvViewProj;  // without the camera's translation, turned by "_Rotation"
out vec4 vFar;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
