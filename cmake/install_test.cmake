# Installs the build into a fresh prefix and plays a few driver commands with the installed
# binary, so a missing install step shows up as a failing test.
# Takes -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=...
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install into ${PREFIX} failed: ${rc}")
endif()

set(expected bin/lookabout share/applications/lookabout.desktop
    share/lookabout/data/ui/icon.png share/lookabout/data/levels/1/coordinates.txt
    share/icons/hicolor/256x256/apps/lookabout.png share/icons/hicolor/128x128/apps/lookabout.png
    share/icons/hicolor/64x64/apps/lookabout.png share/icons/hicolor/48x48/apps/lookabout.png
    share/metainfo/${APP_ID}.metainfo.xml share/man/man6/lookabout.6.gz
    share/doc/lookabout/copyright share/doc/lookabout/changelog.gz)
foreach(f ${expected})
    if(NOT EXISTS ${PREFIX}/${f})
        message(FATAL_ERROR "the install has no ${f}")
    endif()
endforeach()
# What only the validator reads stays out of an install.
file(GLOB_RECURSE layouts ${PREFIX}/share/lookabout/data/layout.txt)
if(layouts)
    list(LENGTH layouts count)
    message(FATAL_ERROR "the install carries ${count} layout files the game never reads")
endif()

file(WRITE ${PREFIX}/commands.txt "scene\nframes 2\nnot-a-command\nexit\n")
execute_process(
    COMMAND ${PREFIX}/bin/lookabout --headless --prefs ${PREFIX}/prefs.db --script -
    INPUT_FILE ${PREFIX}/commands.txt
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc
    WORKING_DIRECTORY ${PREFIX})
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the installed game exited with ${rc}: ${err}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL 4)
    message(FATAL_ERROR "expected four answers, got:\n${out}")
endif()
list(GET lines 0 scene)
list(GET lines 2 fault)
list(GET lines 3 bye)
if(NOT scene MATCHES "^{\"scene\":\"[a-z_]+\"}$" OR NOT fault MATCHES "^{\"error\":"
   OR NOT bye STREQUAL "{\"ok\":true}")
    message(FATAL_ERROR "unexpected answers:\n${out}")
endif()
file(REMOVE_RECURSE ${PREFIX})
