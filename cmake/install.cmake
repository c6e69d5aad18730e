# What `cmake --install <build> --prefix P` puts in place: a game that runs from P. The binary
# finds its data in ../share/lookabout/data; the generated pack is copied there whole.
include(GNUInstallDirs)
install(TARGETS lookabout RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(LOOKABOUT_PACK_DIR ${PROJECT_BINARY_DIR}/data)
install(DIRECTORY ${LOOKABOUT_PACK_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lookabout/data
    OPTIONAL)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lookabout.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${LOOKABOUT_PACK_DIR}/ui/icon.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
    RENAME lookabout.png OPTIONAL)
