#version 330 core
// Soft outdoor light: hemisphere ambient, a lambert sun, Blinn highlights for glossy
// materials, a rim for glowing ones, darkened wall feet as baked occlusion, distance haze.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in float vHeight;
in float vFog;
uniform sampler2D uTexture;
uniform vec4 uColour;
uniform float uEmission;
uniform float uGloss;
uniform float uPulse;       // glowing materials breathe by this much
uniform int uOcclusion;     // 1: darken the foot of vertical faces
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColour;
uniform float uTime;
out vec4 fragColour;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 albedo = texture(uTexture, vUv).rgb * uColour.rgb;
  float occlusion = 1.0;
  if (uOcclusion == 1 && abs(n.y) < 0.5) occlusion = mix(0.55, 1.0, smoothstep(0.0, 0.7, vHeight));
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  float diffuse = max(dot(n, uToLight), 0.0);
  vec3 lit = albedo * (ambient * occlusion + diffuse * uLightColour * mix(0.75, 1.0, occlusion));
  vec3 toEye = uGloss > 0.0 || uEmission > 0.0 ? normalize(uCameraPos - vWorld) : vec3(0.0);
  if (uGloss > 0.0) {
    vec3 halfway = normalize(uToLight + toEye);
    lit += pow(max(dot(n, halfway), 0.0), 8.0 + 120.0 * uGloss) * uGloss * uLightColour;
  }
  vec3 colour = lit;
  if (uEmission > 0.0) {
    float rim = 1.0 - max(dot(n, toEye), 0.0);
    float pulse = 1.0 + uPulse * sin(uTime * 4.0 + vWorld.x * 0.7 + vWorld.z * 0.5);
    colour = mix(lit, albedo * (1.1 + 0.6 * rim * rim) * pulse, uEmission);
  }
  colour = mix(colour, uFogColour, vFog);
  fragColour = vec4(colour, uColour.a);
}
