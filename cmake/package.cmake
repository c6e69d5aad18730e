# `cpack -G DEB` in a build configured with the `package` preset makes
# lookabout_<version>_amd64.deb: Debian's layout for games (the binary in /usr/games, the data in
# /usr/share/games/lookabout), the documents Debian asks of every package, and library
# dependencies worked out by dpkg-shlibdeps from the binary itself. scripts/package runs it.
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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lookabout)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${LOOKABOUT_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hidden-object puzzle game in 315 pictures")
# One string (a CMake list would lose the semicolons); Debian wants lines under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "Each picture hides twelve items; a side panel shows four of them at a
time, as small pictures or as words in one of ten languages. Tap or click
an item to find it. Every win is timed and rated with up to three stars,
the best times are kept, and a hint shows where an item is.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the binary needs that no library link shows: the font it draws every text with, and
# SDL2_mixer, which it opens only with the sound device.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, libsdl2-mixer-2.0-0 (>= 2.6)")
set(CPACK_STRIP_FILES ON)
# The data is pictures and sounds that are compressed already; gzip keeps packing quick.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
include(CPack)
