# emcc (Emscripten gcc/clang-like replacement + linker emulating GNU ld) 3.1.6 ()
# The check results of sdl2-ttf's configure, written by scripts/build-web-deps --write-checks.
set(LIBC_IS_GLIBC "" CACHE INTERNAL "")
