#pragma once
// Small OpenGL helpers of the renderer: shader programs read from assets/shaders and a
// count of the draw calls of a frame. Only the engine layer includes this (it pulls in GL).

#include "platform/render/gl_api.h"

#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/core/math.h"

namespace mz {

class ShaderProgram {
 public:
  // Compiles NAME.vert.glsl and NAME.frag.glsl from `dir`, each with `defines` (#define lines)
  // after its version line; throws std::runtime_error with the compiler's log when either does
  // not build.
  // DEFINES go right after the version line; the text of LIBRARY, a file in DIR of functions
  // the program's user supplies, replaces the fragment shader's line "#pragma library".
  ShaderProgram(const std::filesystem::path& dir, const std::string& name, const std::string& defines = "",
                const std::string& library = "");
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  void use() const { glUseProgram(id_); }
  GLint location(const char* uniform);
  void set(const char* u, float v) { glUniform1f(location(u), v); }
  void set(const char* u, int v) { glUniform1i(location(u), v); }
  void set(const char* u, Vec2 v) { glUniform2f(location(u), v.x, v.y); }
  void set(const char* u, Vec3 v) { glUniform3f(location(u), v.x, v.y, v.z); }
  void set(const char* u, Vec4 v) { glUniform4f(location(u), v.x, v.y, v.z, v.w); }
  void set(const char* u, const Mat4& m) { glUniformMatrix4fv(location(u), 1, GL_FALSE, &m[0][0]); }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

// Draw calls issued since the last reset: the renderer's budget is checked against it.
struct DrawStats {
  int sceneCalls = 0;  // 3D: sky, batches, lines, particles, shadows
  int uiCalls = 0;
  int instances = 0;
  int culled = 0;
};

}  // namespace mz
