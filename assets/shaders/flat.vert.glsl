#version 330 core
// World-space strips and discs: the hint line and blob shadows.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aUvKind;   // u along, v across [-1, 1], kind (0 line, 1 shadow, 2 line over walls)
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProj;
out vec3 vUvKind;
out vec4 vColour;
void main() {
  vUvKind = aUvKind;
  vColour = aColour;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
