# Where an install puts the binary and its data, below the prefix. The default suits
# `cmake --install --prefix ~/.local`; the Debian package puts the binary in games/ and the data
# in share/games/lookabout. The binary finds its data through the path between the two, so an
# install works wherever its prefix is, unpacked or moved.
include(GNUInstallDirs)
set(LOOKABOUT_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING
    "Folder of the installed binary, below the prefix")
set(LOOKABOUT_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/lookabout/data" CACHE STRING
    "Folder of the installed game data, below the prefix")
foreach(dir LOOKABOUT_INSTALL_BINDIR LOOKABOUT_INSTALL_DATADIR)
    if(IS_ABSOLUTE "${${dir}}" OR "${${dir}}" MATCHES "(^|/)\\.\\.(/|$)|[\"\\\\]")
        message(FATAL_ERROR "${dir} must be a plain path below the prefix: '${${dir}}'")
    endif()
endforeach()
file(RELATIVE_PATH LOOKABOUT_DATA_FROM_BINARY
    "/prefix/${LOOKABOUT_INSTALL_BINDIR}" "/prefix/${LOOKABOUT_INSTALL_DATADIR}")
