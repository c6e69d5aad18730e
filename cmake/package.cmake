# `cpack -G DEB` in a build configured with the `package` preset makes two packages, as Debian
# ships a game: lookabout_<version>_amd64.deb with the binary (in /usr/games) and what a desktop
# needs, its library dependencies worked out by dpkg-shlibdeps from the binary itself, and
# lookabout-data_<version>_all.deb with the levels, art and sounds (in
# /usr/share/games/lookabout), which are the same on every architecture; each carries the
# documents Debian asks of every package. scripts/package runs it.
set(LOOKABOUT_MAINTAINER "Lookabout developers <lookabout@example.org>" CACHE STRING
    "Maintainer named in the Debian package and its changelog: Name <address>")
if(NOT LOOKABOUT_MAINTAINER MATCHES "^[^<>]+ <[^<> ]+@[^<> ]+>$")
    message(FATAL_ERROR "LOOKABOUT_MAINTAINER must read 'Name <address>': '${LOOKABOUT_MAINTAINER}'")
endif()

# The changelog and copyright every Debian package carries; the changelog compressed without a
# time stamp, like the manual page.
set(doc_dir ${PROJECT_BINARY_DIR}/desktop/doc)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${doc_dir}/changelog @ONLY)
add_custom_command(
    OUTPUT ${doc_dir}/changelog.gz
    COMMAND gzip -9nkf ${doc_dir}/changelog
    DEPENDS ${doc_dir}/changelog
    VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${doc_dir}/changelog.gz)
install(FILES ${doc_dir}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${doc_dir}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/lookabout-data COMPONENT data)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lookabout)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${LOOKABOUT_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Each package's summary is the first line of its own description: CPack would put one shared
# summary over both.
set(game_summary "hidden-object puzzle game in 315 pictures")
# One string (a CMake list would lose the semicolons); Debian wants lines under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "Each picture hides twelve items; a side panel shows four of them at a
time, as small pictures or as words in one of ten languages. Tap or click
an item to find it. Every win is timed and rated with up to three stars,
the best times are kept, and a hint shows where an item is.")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME lookabout)
set(CPACK_DEBIAN_DATA_PACKAGE_NAME lookabout-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_GAME_DESCRIPTION "${game_summary}\n${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_DATA_DESCRIPTION "data for the Lookabout hidden-object game
The 315 level pictures with their items, the previews, the buttons and
panels, the music and sound effects and the texts in ten languages of
Lookabout, a hidden-object puzzle game. They are the same on every
architecture.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
# What the binary needs that no library link shows: its data, of the same version, the font it
# draws every text with, and SDL2_mixer, which it opens only with the sound device.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS
    "lookabout-data (= ${PROJECT_VERSION}), fonts-noto-cjk, libsdl2-mixer-2.0-0 (>= 2.6)")
set(CPACK_STRIP_FILES ON)
# The data is pictures and sounds that are compressed already; gzip keeps packing quick.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
include(CPack)
