# What `cmake --install <build> --prefix P` puts in place: a game that runs from P. The binary
# finds its data in ../share/lookabout/data; the level pack of this build is copied there whole.
include(GNUInstallDirs)
install(TARGETS lookabout RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${LOOKABOUT_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lookabout/data
    PATTERN pack.stamp EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lookabout.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${LOOKABOUT_DATA_DIR}/ui/icon.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME lookabout.png)

# A build that borrows another build's pack (the sanitizer build uses the dev one) links it in
# as its own data folder, so its binary finds data beside it like every other build's.
if(NOT LOOKABOUT_DATA_DIR STREQUAL "${PROJECT_BINARY_DIR}/data"
   AND NOT IS_DIRECTORY ${PROJECT_BINARY_DIR}/data)
    file(CREATE_LINK ${LOOKABOUT_DATA_DIR} ${PROJECT_BINARY_DIR}/data SYMBOLIC RESULT link_result)
    if(NOT link_result EQUAL 0)
        message(WARNING "could not link ${PROJECT_BINARY_DIR}/data to ${LOOKABOUT_DATA_DIR}: "
                        "${link_result}; run the game with --data")
    endif()
endif()
