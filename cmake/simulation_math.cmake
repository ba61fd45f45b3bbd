# The simulation's maths library on the desktop and the server: musl's, as the web build has
# it (Emscripten's C library is musl). glibc and musl round sin, cos, atan2 and their kin
# differently in the last bit, and a rolling ball turns that bit into another run, so a run
# recorded in a browser would not play out alike here. Their objects come from Debian's
# musl-dev and are linked into every program of the game (the ground floor's library carries
# them); a program's own definitions of these functions take the place of glibc's for every
# library it loads, Bullet's too. The exact functions (sqrt, fabs, floor, scalbn) stay glibc's.
set(MAZEROLL_MUSL_LIBC "/usr/lib/${CMAKE_SYSTEM_PROCESSOR}-linux-musl/libc.a" CACHE FILEPATH
    "musl's static C library (Debian's musl-dev), whose maths the simulation uses")
if(NOT EXISTS "${MAZEROLL_MUSL_LIBC}")
  message(FATAL_ERROR "${MAZEROLL_MUSL_LIBC} is missing: scripts/install-deps installs musl-dev")
endif()
set(simulation_math_members
  sinf cosf sincosf tanf asinf acosf atanf atan2f __sindf __cosdf __tandf __rem_pio2f
  sin cos sincos tan asin acos atan atan2 __sin __cos __tan __rem_pio2 __rem_pio2_large
  exp exp_data log log_data pow pow_data expf exp2f_data logf logf_data powf powf_data
  __math_invalid __math_divzero __math_oflow __math_uflow __math_xflow
  __math_invalidf __math_divzerof __math_oflowf __math_uflowf __math_xflowf)
set(simulation_math_dir "${CMAKE_BINARY_DIR}/simulation-math")
list(TRANSFORM simulation_math_members APPEND ".lo" OUTPUT_VARIABLE simulation_math_files)
file(MAKE_DIRECTORY "${simulation_math_dir}")
execute_process(COMMAND "${CMAKE_AR}" x "${MAZEROLL_MUSL_LIBC}" ${simulation_math_files}
                WORKING_DIRECTORY "${simulation_math_dir}" RESULT_VARIABLE extracted ERROR_VARIABLE why)
if(NOT extracted EQUAL 0)
  message(FATAL_ERROR "cannot take the maths objects out of ${MAZEROLL_MUSL_LIBC}: ${why}")
endif()
list(TRANSFORM simulation_math_files PREPEND "${simulation_math_dir}/" OUTPUT_VARIABLE simulation_math_objects)
