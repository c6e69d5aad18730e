# What `cmake --install <build> --prefix P` puts in place: a game that runs from P, with what a
# desktop needs to offer it: the desktop entry, the icon in the usual sizes, the software-centre
# entry and the manual page. The level pack of this build is copied whole.
set(LOOKABOUT_APP_ID "org.example.lookabout" CACHE STRING
    "The software-centre id (reverse domain name) of this build's metainfo file")
set(LOOKABOUT_SCREENSHOT_BASE "https://example.org/lookabout/screenshots/" CACHE STRING
    "Address the metainfo file's screenshots are published under (ends with /)")
set(LOOKABOUT_RELEASE_DATE "2026-12-23" CACHE STRING "Date of this version, YYYY-MM-DD")
if(NOT LOOKABOUT_APP_ID MATCHES "^[a-z][a-z0-9_]*(\\.[a-z0-9_]+)+$")
    message(FATAL_ERROR "LOOKABOUT_APP_ID must be a lower-case reverse domain name such as "
                        "org.example.lookabout: '${LOOKABOUT_APP_ID}'")
endif()
if(NOT LOOKABOUT_SCREENSHOT_BASE MATCHES "^https?://[^\"<>& ]+/$")
    message(FATAL_ERROR "LOOKABOUT_SCREENSHOT_BASE must be an http(s) address ending in '/' "
                        "without quotes, spaces, '<', '>' or '&': '${LOOKABOUT_SCREENSHOT_BASE}'")
endif()
if(NOT LOOKABOUT_RELEASE_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
    message(FATAL_ERROR "LOOKABOUT_RELEASE_DATE must read YYYY-MM-DD: '${LOOKABOUT_RELEASE_DATE}'")
endif()

set(desktop_dir ${PROJECT_BINARY_DIR}/desktop)
set(metainfo ${desktop_dir}/${LOOKABOUT_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/lookabout.metainfo.xml.in ${metainfo} @ONLY)

# The manual page comes from the README's option table; man pages ship compressed, without a
# time stamp so the same sources give the same package.
add_custom_command(
    OUTPUT ${desktop_dir}/lookabout.6.gz
    COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md
            -DOUT=${desktop_dir}/lookabout.6 -DVERSION=${PROJECT_VERSION}
            -P ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
    COMMAND gzip -9nf ${desktop_dir}/lookabout.6
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
    COMMENT "Writing the manual page lookabout(6)"
    VERBATIM)

# The pack draws the icon at 256 pixels; the smaller sizes are scaled from it, so that desktops
# never scale it themselves on the fly.
set(icon_sizes 48 64 128)
set(icon_source ${LOOKABOUT_DATA_DIR}/ui/icon.png)
set(icon_files "")
foreach(size ${icon_sizes})
    list(APPEND icon_files ${desktop_dir}/icons/${size}/lookabout.png)
    add_custom_command(
        OUTPUT ${desktop_dir}/icons/${size}/lookabout.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${desktop_dir}/icons/${size}
        COMMAND /usr/bin/convert ${icon_source} -filter Lanczos -resize ${size}x${size}
                -strip -define png:exclude-chunks=date,time
                ${desktop_dir}/icons/${size}/lookabout.png
        DEPENDS ${icon_source}
        COMMENT "Scaling the icon to ${size}x${size}"
        VERBATIM)
endforeach()
add_custom_target(desktop_files ALL DEPENDS ${desktop_dir}/lookabout.6.gz ${icon_files})
if(TARGET level_pack)
    add_dependencies(desktop_files level_pack)
endif()

# Two parts, which the Debian package ships as two packages: `game` (the binary and what a desktop
# needs to offer it, built for one architecture) and `data` (levels, art, sounds and texts, the
# same on every architecture).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)
install(TARGETS lookabout RUNTIME DESTINATION ${LOOKABOUT_INSTALL_BINDIR})
# A stripped install (the package's) also loses the compiler's notes, as Debian's own packages
# do: strip alone keeps the .comment section that names the compiler.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND objcopy --remove-section=.comment --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${LOOKABOUT_INSTALL_BINDIR}/lookabout\"
            RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR \"could not drop the compiler's notes from the binary\")
        endif()
    endif()")
# The layout files say what each level drew where, for the validator; the game never reads them.
install(DIRECTORY ${LOOKABOUT_DATA_DIR}/ DESTINATION ${LOOKABOUT_INSTALL_DATADIR} COMPONENT data
    PATTERN pack.stamp EXCLUDE
    PATTERN layout.txt EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lookabout.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${icon_source}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME lookabout.png)
foreach(size ${icon_sizes})
    install(FILES ${desktop_dir}/icons/${size}/lookabout.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${desktop_dir}/lookabout.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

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

# The software centre's screenshots, taken by this build's game through the headless driver and
# published under LOOKABOUT_SCREENSHOT_BASE (scripts/package leaves them beside the package).
set(screenshot_dir ${PROJECT_BINARY_DIR}/package/screenshots)
set(screenshot_files "")
foreach(shot start_menu select_level level level_won)
    list(APPEND screenshot_files ${screenshot_dir}/${shot}.png)
endforeach()
add_custom_command(
    OUTPUT ${screenshot_files}
    COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/screenshots.sh $<TARGET_FILE:lookabout>
            ${LOOKABOUT_DATA_DIR} ${screenshot_dir}
    DEPENDS lookabout ${icon_source} ${PROJECT_SOURCE_DIR}/packaging/screenshots.sh
            ${PROJECT_SOURCE_DIR}/packaging/driver.sh
    COMMENT "Taking the software centre's screenshots"
    VERBATIM)
add_custom_target(screenshots DEPENDS ${screenshot_files})
