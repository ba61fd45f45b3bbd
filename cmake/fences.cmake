# Each third-party library belongs to the rooms of src/platform/ that use it. Every other target
# finds, ahead of the system folders, stand-in headers that stop the compile with an #error naming
# the room, so an include outside its room fails to build even where the real header sits under
# /usr/include. A room (or a test of that room) opts in with mazeroll_use(), which links the
# library privately and takes the stand-ins away for that target alone.

set(MAZEROLL_FENCE_ROOT "${CMAKE_BINARY_DIR}/fences")

# mazeroll_fence(NAME IMPORTED_TARGET ROOMS HEADER...)
function(mazeroll_fence name imported rooms)
  foreach(header IN LISTS ARGN)
    set(where "src/platform/${rooms}")
    if(rooms MATCHES "^src/")
      set(where "${rooms}")
    endif()
    set(message "<${header}> belongs to ${where}: include that room's own headers")
    file(CONFIGURE OUTPUT "${MAZEROLL_FENCE_ROOT}/${name}/${header}"
         CONTENT "#error \"${message}\"\n")
  endforeach()
  set_property(GLOBAL PROPERTY MAZEROLL_FENCE_TARGET_${name} ${imported})
  include_directories(BEFORE "${MAZEROLL_FENCE_ROOT}/${name}")
  set(MAZEROLL_FENCE_DIRS ${MAZEROLL_FENCE_DIRS} "${MAZEROLL_FENCE_ROOT}/${name}" PARENT_SCOPE)
endfunction()

# mazeroll_use(TARGET NAME...): TARGET may include these libraries; they link privately.
function(mazeroll_use target)
  get_target_property(dirs ${target} INCLUDE_DIRECTORIES)
  foreach(name IN LISTS ARGN)
    get_property(imported GLOBAL PROPERTY MAZEROLL_FENCE_TARGET_${name})
    if(NOT imported)
      message(FATAL_ERROR "mazeroll_use(${target}): no third-party library called ${name}")
    endif()
    list(REMOVE_ITEM dirs "${MAZEROLL_FENCE_ROOT}/${name}")
    target_link_libraries(${target} PRIVATE ${imported})
  endforeach()
  set_target_properties(${target} PROPERTIES INCLUDE_DIRECTORIES "${dirs}")
endfunction()

mazeroll_fence(sdl PkgConfig::SDL2 "{window,render,audio}"
  SDL2/SDL.h SDL2/SDL_syswm.h SDL2/SDL_events.h SDL2/SDL_video.h)
mazeroll_fence(mixer PkgConfig::SDL2_MIXER "audio" SDL_mixer.h SDL2/SDL_mixer.h)
mazeroll_fence(ttf PkgConfig::SDL2_TTF "render" SDL_ttf.h SDL2/SDL_ttf.h)
mazeroll_fence(epoxy PkgConfig::EPOXY "{render,window}"
  epoxy/gl.h epoxy/egl.h epoxy/glx.h GL/gl.h GL/glext.h GL/glx.h EGL/egl.h)
mazeroll_fence(png PkgConfig::PNG "render" png.h libpng16/png.h)
mazeroll_fence(bullet PkgConfig::BULLET "physics"
  bullet/btBulletDynamicsCommon.h bullet/btBulletCollisionCommon.h)
mazeroll_fence(box2d box2d::box2d "physics" box2d/box2d.h)
mazeroll_fence(sqlite PkgConfig::SQLITE "store" sqlite3.h)
# The HTTP library of the board server compresses with zlib too.
mazeroll_fence(zlib PkgConfig::ZLIB "store" zlib.h)
mazeroll_fence(x11 PkgConfig::X11 "window" X11/Xlib.h X11/Xutil.h X11/X.h)
if(NOT EMSCRIPTEN)
  mazeroll_fence(sodium PkgConfig::SODIUM "net" sodium.h)
  mazeroll_fence(curl PkgConfig::CURL "net" curl/curl.h)
  mazeroll_fence(pqxx PkgConfig::PQXX "src/server" pqxx/pqxx libpq-fe.h)
  mazeroll_fence(httplib PkgConfig::HTTPLIB "src/server" httplib.h)
endif()
