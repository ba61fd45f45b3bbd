# make package: a Debian package of the installed layout under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mazeroll)
set(CPACK_PACKAGE_VENDOR "The Maze Roll developers")
set(CPACK_PACKAGE_CONTACT "The Maze Roll developers <developers@mazeroll.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "roll a ball out of a maze generated anew for every level")
set(CPACK_PACKAGE_DESCRIPTION "A 3D maze game: roll a ball through a maze generated anew every time a
level starts, past blocks, fire, monsters and lava, picking up coins, towards
the exit. Thirty levels, keyboard, mouse and game pad, in English, German and
Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The program goes to /usr/games; stripped, its debug symbols left out of the package.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/package_layout.cmake")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MAZEROLL_HOMEPAGE}")
# Libraries found by dpkg-shlibdeps; the fonts and the GL drivers are files it cannot see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is loaded when the game first sends a request, so shlibdeps cannot see it; 7.85 brought
# CURLOPT_PROTOCOLS_STR.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libcurl4 (>= 7.85.0)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0")
include(CPack)
