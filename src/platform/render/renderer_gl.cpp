/*
 * Builds an OpenGL program from a vertex and a fragment shader file and hands out its uniform
 * locations. Each source is read whole, edited as text (version line, defines, library) and then
 * compiled; the two results are linked into one program that the object owns until its destructor.
 * Read, compile and link failures surface as exceptions from the constructor. A current GL context
 * is needed throughout, destruction included.
 */
#include "platform/render/renderer_gl.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mz {
namespace {

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read shader " + file.string());
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

#ifdef __EMSCRIPTEN__
// The shaders are written for GLSL 3.30 core and stay within what GLSL ES 3.00 shares with it:
// only the version line differs, plus the default precisions ES asks for.
std::string forGlslEs(std::string source) {
  // rfind with position 0 tests only the start of the text, so a source with anything before
  // "#version" comes back unchanged.
  const std::size_t end = source.rfind("#version", 0) == 0 ? source.find('\n') : std::string::npos;
  if (end == std::string::npos) return source;
  return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n" +
         source.substr(end + 1);
}
#endif

// The source of `file` with `defines` right after its version line, which must come first.
std::string withDefines(std::string source, const std::string& defines) {
  if (defines.empty()) return source;
  const std::size_t end = source.find('\n');
  return end == std::string::npos ? source : source.insert(end + 1, defines);
}

// The source with the line "#pragma library" replaced by LIBRARY.
std::string withLibrary(std::string source, const std::string& library) {
  static const std::string mark = "#pragma library\n";
  const std::size_t at = source.find(mark);
  return at == std::string::npos ? source : source.replace(at, mark.size(), library);
}

GLuint compile(GLenum kind, const std::filesystem::path& file, const std::string& defines,
               const std::string& library = "") {
#ifdef __EMSCRIPTEN__
  // The version line is swapped first, so the defines land after "#version 300 es" and ahead of
  // the precision lines.
  const std::string source = withLibrary(withDefines(forGlslEs(readText(file)), defines), library);
#else
  const std::string source = withLibrary(withDefines(readText(file), defines), library);
#endif
  // Points into source, which must stay alive until glShaderSource has copied the text.
  const char* text = source.c_str();
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(file.string() + ": " + log);
  }
  return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const std::filesystem::path& dir, const std::string& name,
                             const std::string& defines, const std::string& library) {
  GLuint vs = compile(GL_VERTEX_SHADER, dir / (name + ".vert.glsl"), defines);
  GLuint fs = compile(GL_FRAGMENT_SHADER, dir / (name + ".frag.glsl"), defines,
                      library.empty() ? std::string() : readText(dir / library));
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // An attached shader is only marked for deletion here; GL frees it once the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    throw std::runtime_error("shader " + name + " does not link: " + log);
  }
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(id_); }

// Each name is asked of GL once, then served from the map. A name the program lacks is cached as
// -1, which glUniform calls silently ignore. The set() overloads write to the program in use, so
// call use() first.
GLint ShaderProgram::location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  const GLint loc = glGetUniformLocation(id_, uniform);
  locations_.emplace(uniform, loc);
  return loc;
}

}  // namespace mz
