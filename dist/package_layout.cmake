# Run by CPack on the package's files before it packs them: Debian keeps games' programs in
# /usr/games (the data stays in /usr/share/mazeroll, found from the program's own folder).
file(GLOB roots LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(root IN LISTS roots)
  if(EXISTS "${root}/usr/bin/mazeroll")
    file(MAKE_DIRECTORY "${root}/usr/games")
    file(RENAME "${root}/usr/bin/mazeroll" "${root}/usr/games/mazeroll")
    file(GLOB others "${root}/usr/bin/*")
    if(NOT others)
      file(REMOVE_RECURSE "${root}/usr/bin")
    endif()
  endif()
endforeach()
