# The web build (Emscripten): the engine's libraries come from the prefix scripts/build-web-deps
# fills, linked by path (a -l name would be taken for one of Emscripten's download ports);
# GLM and nlohmann-json are header-only and come from the host's Debian packages.
set(MAZEROLL_WEB_DEPS "" CACHE PATH "Prefix made by scripts/build-web-deps")
# Without threads the page needs no cross-origin isolation; the libraries must be built the same
# way (THREADS=0 scripts/build-web-deps).
option(MAZEROLL_WEB_THREADS "The web build runs the store's writer on a thread (shared memory)" ON)
file(STRINGS "${MAZEROLL_WEB_DEPS}/VERSIONS" deps_threads REGEX "^threads 0$")
if(MAZEROLL_WEB_THREADS AND deps_threads OR NOT MAZEROLL_WEB_THREADS AND NOT deps_threads)
  message(FATAL_ERROR "${MAZEROLL_WEB_DEPS} holds libraries built with${deps_threads}out threads, not as MAZEROLL_WEB_THREADS says")
endif()
if(NOT EXISTS "${MAZEROLL_WEB_DEPS}/.complete")
  message(FATAL_ERROR "MAZEROLL_WEB_DEPS='${MAZEROLL_WEB_DEPS}' is not a prefix made by scripts/build-web-deps")
endif()
set(web_lib "${MAZEROLL_WEB_DEPS}/lib")
set(web_include "${MAZEROLL_WEB_DEPS}/include")

# Only these two folders of the host's headers: the rest of /usr/include is not for wasm.
set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(dir glm nlohmann)
  file(CREATE_LINK "/usr/include/${dir}" "${host_headers}/${dir}" SYMBOLIC)
endforeach()

# As -I, not -isystem: Emscripten's own SDL 1 headers sit on its system path and would win.
set(CMAKE_NO_SYSTEM_FROM_IMPORTED ON)

function(web_library name)
  cmake_parse_arguments(arg "" "" "LIBS;INCLUDES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  list(TRANSFORM arg_LIBS PREPEND "${web_lib}/")
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${arg_LIBS}"
                                           INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
                                           INTERFACE_COMPILE_OPTIONS "${arg_OPTIONS}")
endfunction()

web_library(PkgConfig::SDL2 LIBS libSDL2.a INCLUDES "${web_include}/SDL2")
web_library(PkgConfig::SDL2_MIXER LIBS libSDL2_mixer.a libSDL2.a INCLUDES "${web_include}/SDL2")
web_library(PkgConfig::SDL2_TTF LIBS libSDL2_ttf.a libfreetype.a libz.a libSDL2.a INCLUDES "${web_include}/SDL2")
web_library(PkgConfig::BULLET LIBS libBulletDynamics.a libBulletCollision.a libLinearMath.a
            INCLUDES "${web_include}/bullet")
web_library(PkgConfig::SQLITE LIBS libsqlite3.a INCLUDES "${web_include}")
web_library(PkgConfig::ZLIB LIBS libz.a INCLUDES "${web_include}")
web_library(PkgConfig::PNG LIBS libpng16.a libz.a INCLUDES "${web_include}")
web_library(PkgConfig::SODIUM LIBS libsodium.a INCLUDES "${web_include}")
web_library(box2d::box2d LIBS libbox2d.a INCLUDES "${web_include}")
web_library(glm::glm INCLUDES "${host_headers}")
web_library(nlohmann_json::nlohmann_json INCLUDES "${host_headers}")
# GL ES 3.0 comes from the toolchain; there is no X on the web.
web_library(PkgConfig::EPOXY)
web_library(PkgConfig::X11)
if(MAZEROLL_WEB_THREADS)
  web_library(Threads::Threads OPTIONS -pthread)
  # Every object shares the threads' memory.
  add_compile_options(-pthread)
  add_link_options(-pthread)
else()
  web_library(Threads::Threads)
endif()
# The game catches exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
