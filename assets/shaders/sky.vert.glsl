#version 330 core
// The part of the screen above or below the horizon (a polygon of up to five corners, drawn
// as a fan) at the far plane. The far-plane point is interpolated as it is (w stays 1 on
// screen, so that is exact), which spares each pixel a matrix product.
uniform mat4 uInvViewProj;  // without the camera's translation, turned by "_Rotation"
uniform vec2 uCorners[5];   // in clip space
out vec4 vFar;
void main() {
  vec2 p = uCorners[gl_VertexID];
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
