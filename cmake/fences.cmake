# Each third-party library belongs to the rooms of src/platform/ that use it. Every other target
# finds, ahead of the system folders, stand-in headers that stop the compile with an #error naming
# the room, so an include outside its room fails to build even where the real header sits under
# /usr/include. A library's whole header folders are fenced (every header found in them when
# configuring), not a few names, so <SDL2/SDL_timer.h> is stopped as surely as <SDL2/SDL.h>.
# A room (or a test of that room) opts in with mazeroll_use(), which links the library privately
# and takes the stand-ins away for that target alone.
#
# The engine is fenced from the game the same way: every target of src/platform/ finds a stand-in
# for each header of the game's areas (mazeroll_fence_game_from()).
#
# tests/rooms/ probes both fences (and the symbols each library leaves undefined) in CI.

set(MAZEROLL_FENCE_ROOT "${CMAKE_BINARY_DIR}/fences")

# The folders a library's headers can be found under: its own include folders, the folders
# those sit in (pkg-config names /usr/include/SDL2, includes say <SDL2/…>), and the compiler's.
function(mazeroll_header_roots imported out)
  set(roots)
  if(TARGET ${imported})
    get_target_property(dirs ${imported} INTERFACE_INCLUDE_DIRECTORIES)
    if(dirs)
      foreach(dir IN LISTS dirs)
        get_filename_component(parent "${dir}" DIRECTORY)
        list(APPEND roots "${dir}" "${parent}")
      endforeach()
    endif()
  endif()
  list(APPEND roots ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  list(REMOVE_DUPLICATES roots)
  set(${out} "${roots}" PARENT_SCOPE)
endfunction()

# mazeroll_fence(NAME IMPORTED_TARGET ROOMS [FOLDERS folder...] [HEADERS header...])
# FOLDERS: every header under these folders (SDL2, bullet, X11, …); HEADERS: single headers at
# the top of an include folder (png.h, sqlite3.h) and names to fence even when not installed.
# A header another fence claimed first stays with that one (SDL2/SDL_mixer.h is the mixer's).
function(mazeroll_fence name imported rooms)
  cmake_parse_arguments(arg "" "" "FOLDERS;HEADERS" ${ARGN})
  mazeroll_header_roots(${imported} roots)
  set(headers ${arg_HEADERS})
  foreach(folder IN LISTS arg_FOLDERS)
    foreach(root IN LISTS roots)
      if(IS_DIRECTORY "${root}/${folder}")
        file(GLOB_RECURSE found RELATIVE "${root}" "${root}/${folder}/*")
        list(APPEND headers ${found})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES headers)
  get_property(claimed GLOBAL PROPERTY MAZEROLL_FENCED_HEADERS)
  set(where "src/platform/${rooms}")
  if(rooms MATCHES "^src/")
    set(where "${rooms}")
  endif()
  set(message "belongs to ${where}: include that room's own headers")
  foreach(header IN LISTS headers)
    if(header IN_LIST claimed)
      continue()
    endif()
    file(CONFIGURE OUTPUT "${MAZEROLL_FENCE_ROOT}/${name}/${header}"
         CONTENT "#error \"<${header}> ${message}\"\n")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY MAZEROLL_FENCED_HEADERS ${headers})
  set_property(GLOBAL PROPERTY MAZEROLL_FENCE_TARGET_${name} ${imported})
  include_directories(BEFORE "${MAZEROLL_FENCE_ROOT}/${name}")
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

# mazeroll_use_headers(TARGET NAME...): TARGET may include these libraries' headers but does not
# link them; it loads them itself when it first needs them (dlopen).
function(mazeroll_use_headers target)
  get_target_property(dirs ${target} INCLUDE_DIRECTORIES)
  foreach(name IN LISTS ARGN)
    get_property(imported GLOBAL PROPERTY MAZEROLL_FENCE_TARGET_${name})
    if(NOT imported)
      message(FATAL_ERROR "mazeroll_use_headers(${target}): no third-party library called ${name}")
    endif()
    list(REMOVE_ITEM dirs "${MAZEROLL_FENCE_ROOT}/${name}")
    list(APPEND dirs "$<TARGET_PROPERTY:${imported},INTERFACE_INCLUDE_DIRECTORIES>")
  endforeach()
  set_target_properties(${target} PROPERTIES INCLUDE_DIRECTORIES "${dirs}")
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()

# The game's areas: every folder of src/ but the engine's. Their headers get stand-ins that only
# targets of the engine see; a new header is picked up at the next build.
file(GLOB game_areas LIST_DIRECTORIES true RELATIVE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/src/*")
list(REMOVE_ITEM game_areas platform)
set(game_headers)
foreach(area IN LISTS game_areas)
  if(IS_DIRECTORY "${CMAKE_SOURCE_DIR}/src/${area}")
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/src"
         "${CMAKE_SOURCE_DIR}/src/${area}/*.h")
    list(APPEND game_headers ${found})
  endif()
endforeach()
file(GLOB_RECURSE stale RELATIVE "${MAZEROLL_FENCE_ROOT}/game" "${MAZEROLL_FENCE_ROOT}/game/*")
foreach(header IN LISTS stale)
  if(NOT header IN_LIST game_headers)
    file(REMOVE "${MAZEROLL_FENCE_ROOT}/game/${header}")
  endif()
endforeach()
foreach(header IN LISTS game_headers)
  file(CONFIGURE OUTPUT "${MAZEROLL_FENCE_ROOT}/game/${header}" CONTENT
       "#error \"src/platform is the engine and cannot include the game's \\\"${header}\\\": give the engine an interface the game implements\"\n")
endforeach()

# mazeroll_fence_game_from(TARGET): TARGET is part of the engine.
function(mazeroll_fence_game_from target)
  target_include_directories(${target} BEFORE PRIVATE "${MAZEROLL_FENCE_ROOT}/game")
endfunction()

# Mixer and ttf first: their headers sit in SDL2/ and belong to them, not to every SDL room.
mazeroll_fence(mixer PkgConfig::SDL2_MIXER "audio" HEADERS SDL_mixer.h SDL2/SDL_mixer.h)
mazeroll_fence(ttf PkgConfig::SDL2_TTF "render" HEADERS SDL_ttf.h SDL2/SDL_ttf.h)
mazeroll_fence(sdl PkgConfig::SDL2 "{window,render,audio}" FOLDERS SDL2
  HEADERS SDL2/SDL.h SDL2/SDL_syswm.h SDL2/SDL_events.h SDL2/SDL_video.h SDL2/SDL_timer.h)
mazeroll_fence(epoxy PkgConfig::EPOXY "{render,window}" FOLDERS epoxy GL EGL KHR GLES2 GLES3
  HEADERS epoxy/gl.h epoxy/egl.h epoxy/glx.h GL/gl.h GL/glext.h GL/glx.h EGL/egl.h)
mazeroll_fence(png PkgConfig::PNG "render" FOLDERS libpng16
  HEADERS png.h pngconf.h pnglibconf.h libpng16/png.h)
mazeroll_fence(bullet PkgConfig::BULLET "physics" FOLDERS bullet
  HEADERS bullet/btBulletDynamicsCommon.h bullet/btBulletCollisionCommon.h)
mazeroll_fence(box2d box2d::box2d "physics" FOLDERS box2d HEADERS box2d/box2d.h)
mazeroll_fence(sqlite PkgConfig::SQLITE "store" HEADERS sqlite3.h sqlite3ext.h)
# The HTTP library of the board server compresses with zlib too.
mazeroll_fence(zlib PkgConfig::ZLIB "store" HEADERS zlib.h zconf.h)
mazeroll_fence(x11 PkgConfig::X11 "window" FOLDERS X11 HEADERS X11/Xlib.h X11/Xutil.h X11/X.h)
mazeroll_fence(sodium PkgConfig::SODIUM "net" FOLDERS sodium HEADERS sodium.h)
if(NOT EMSCRIPTEN)
  mazeroll_fence(curl PkgConfig::CURL "net" FOLDERS curl HEADERS curl/curl.h)
  mazeroll_fence(pqxx PkgConfig::PQXX "src/server" FOLDERS pqxx HEADERS pqxx/pqxx libpq-fe.h)
  mazeroll_fence(httplib PkgConfig::HTTPLIB "src/server" HEADERS httplib.h)
endif()
