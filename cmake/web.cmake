# The browser build: the game compiled by emscripten against the libraries scripts/web-deps
# builds from Debian's sources (cached outside the tree), laid out with its page and data in
# <build>/site, ready for any static host. The level pack comes from a native build
# (LOOKABOUT_PACK_DIR): the generator runs natively, not in the browser.
set(LOOKABOUT_PACK_DIR "" CACHE PATH "Data folder of a native build to serve")
if(LOOKABOUT_PACK_DIR STREQUAL "" OR NOT IS_DIRECTORY "${LOOKABOUT_PACK_DIR}")
    message(FATAL_ERROR "the web build serves a native build's pack: give -DLOOKABOUT_PACK_DIR "
                        "(the web preset points at build/dev/data; scripts/web builds it)")
endif()

execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/web-deps
    RESULT_VARIABLE deps_result OUTPUT_VARIABLE deps_prefix OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT deps_result EQUAL 0 OR NOT IS_DIRECTORY "${deps_prefix}")
    message(FATAL_ERROR "scripts/web-deps could not build the libraries for the browser")
endif()
set(LOOKABOUT_WEB_DEPS ${deps_prefix} CACHE INTERNAL "The browser build's libraries")
message(STATUS "browser libraries: ${deps_prefix}")

# The same target names as the native build's, so src/ links the one way for both.
function(lb_web_library target)
    set(libs)
    foreach(name IN LISTS ARGN)
        list(APPEND libs ${deps_prefix}/lib/lib${name}.a)
    endforeach()
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${deps_prefix}/include;${deps_prefix}/include/SDL2"
        INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()
lb_web_library(PkgConfig::SDL2_TTF SDL2_ttf harfbuzz freetype)
lb_web_library(PkgConfig::SDL2_IMAGE SDL2_image)
lb_web_library(PkgConfig::SDL2_MIXER SDL2_mixer)
lb_web_library(PkgConfig::SDL2 SDL2)
lb_web_library(PkgConfig::SQLITE3 sqlite3)
lb_web_library(pugixml::pugixml pugixml)
lb_web_library(PkgConfig::LIBZIP zip z)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# The browser reads JPEG through SDL_image (platform/render/jpeg_file.cpp).
add_library(PkgConfig::JPEG INTERFACE IMPORTED GLOBAL)

# libc++ 13 still has coroutines under <experimental/>; core/coro.h picks that header.
target_compile_options(lookabout_flags INTERFACE -Wno-deprecated-experimental-coroutine)
# Emscripten's own SDL headers are the old ones; ours come from the prefix above.
target_compile_options(lookabout_flags INTERFACE -sUSE_SDL=0)
