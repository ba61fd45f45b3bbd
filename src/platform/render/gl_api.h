#pragma once
// The GL entry points: libepoxy on the desktop, the toolchain's OpenGL ES 3.0 (WebGL2) on the web.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
