# Finishes build/web/page after the game is linked (cmake -P, the web_page target runs it):
# icons drawn from the SVG, the manifest and headers file, index.html told the sizes of what it
# downloads, sw.js named after this build's files, and a .gz and a .br beside every file a
# browser downloads, so any static host (and scripts/serve-web) can send them compressed.
# Inputs: PAGE, SOURCE (web/), ICON (the SVG), RSVG, GZIP, BROTLI, THREADS (whether the game
# runs threads, which need a cross-origin isolated page and mazeroll.worker.js).
file(MAKE_DIRECTORY "${PAGE}/icons")
configure_file("${ICON}" "${PAGE}/icons/mazeroll.svg" COPYONLY)
foreach(size 180 192 512)
  execute_process(COMMAND "${RSVG}" -w ${size} -h ${size} -o "${PAGE}/icons/mazeroll-${size}.png" "${ICON}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "rsvg-convert could not draw the ${size} px icon")
  endif()
endforeach()
configure_file("${SOURCE}/manifest.webmanifest" "${PAGE}/manifest.webmanifest" COPYONLY)
configure_file("${SOURCE}/_headers" "${PAGE}/_headers" COPYONLY)

# The loader's progress bar counts the bytes of these as they arrive (decoded).
file(SIZE "${PAGE}/mazeroll.wasm" wasm_size)
file(SIZE "${PAGE}/mazeroll.data" data_size)
set(MAZEROLL_DOWNLOADS "{\"mazeroll.wasm\": ${wasm_size}, \"mazeroll.data\": ${data_size}}")
if(THREADS)
  set(MAZEROLL_THREADS true)
  set(worker mazeroll.worker.js)
else()
  set(MAZEROLL_THREADS false)
  set(worker "")
endif()
configure_file("${SOURCE}/index.html" "${PAGE}/index.html" @ONLY)

# The service worker's cache holds these; its name changes with any of them.
set(cached index.html mazeroll.js ${worker} mazeroll.wasm mazeroll.data manifest.webmanifest
    icons/mazeroll.svg icons/mazeroll-180.png icons/mazeroll-192.png icons/mazeroll-512.png)
set(hashes "")
set(MAZEROLL_CACHED_FILES "\"./\"")
foreach(name IN LISTS cached)
  file(SHA256 "${PAGE}/${name}" hash)
  string(APPEND hashes "${hash}")
  string(APPEND MAZEROLL_CACHED_FILES ", \"${name}\"")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING "${build}" 0 16 MAZEROLL_BUILD)
configure_file("${SOURCE}/sw.js" "${PAGE}/sw.js" @ONLY)

foreach(name index.html sw.js mazeroll.js ${worker} mazeroll.wasm mazeroll.data manifest.webmanifest
             icons/mazeroll.svg)
  execute_process(COMMAND "${GZIP}" -9 -n -k -f "${PAGE}/${name}" RESULT_VARIABLE gzip_failed)
  execute_process(COMMAND "${BROTLI}" -f -k "${PAGE}/${name}" RESULT_VARIABLE brotli_failed)
  if(gzip_failed OR brotli_failed)
    message(FATAL_ERROR "could not compress ${name}")
  endif()
endforeach()
