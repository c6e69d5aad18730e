# Project-wide compile flags: warnings everywhere, sanitizers when asked.
add_library(lookabout_flags INTERFACE)
target_compile_options(lookabout_flags INTERFACE -Wall -Wextra)
if(LOOKABOUT_WERROR)
    target_compile_options(lookabout_flags INTERFACE -Werror)
endif()
if(LOOKABOUT_SANITIZE)
    set(LOOKABOUT_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(lookabout_flags INTERFACE ${LOOKABOUT_SAN_FLAGS})
    target_link_options(lookabout_flags INTERFACE ${LOOKABOUT_SAN_FLAGS})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC 12 reports uninitialised reads inside libstdc++ (std::function in <regex>) once
        # the sanitizers instrument it; they are not ours and not real.
        target_compile_options(lookabout_flags INTERFACE -Wno-maybe-uninitialized)
    endif()
endif()
if(LOOKABOUT_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "LOOKABOUT_FUZZ needs clang (use the fuzz preset)")
    endif()
    # Coverage for the fuzzers reaches into the libraries they call, not only the target file.
    target_compile_options(lookabout_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()
