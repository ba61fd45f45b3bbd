# emcc (Emscripten gcc/clang-like replacement + linker emulating GNU ld) 3.1.6 ()
# The check results of libpng's configure, written by scripts/build-web-deps --write-checks.
set(HAVE_LD_VERSION_SCRIPT "1" CACHE INTERNAL "")
