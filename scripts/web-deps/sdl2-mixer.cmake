# emcc (Emscripten gcc/clang-like replacement + linker emulating GNU ld) 3.1.6 ()
# The check results of sdl2-mixer's configure, written by scripts/build-web-deps --write-checks.
