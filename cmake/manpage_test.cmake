# Writes the manual page from the README and checks it as an installed game's reader meets it:
# every option and every driver command of the README has its entry, and nothing points into a
# source or build tree that an install does not have.
# Takes -DREADME=... -DOUT=...
execute_process(COMMAND ${CMAKE_COMMAND} -DREADME=${README} -DOUT=${OUT} -DVERSION=0
    -P ${CMAKE_CURRENT_LIST_DIR}/manpage.cmake RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "writing the manual page failed")
endif()
file(READ ${OUT} page)
file(STRINGS ${README} lines ENCODING UTF-8)

set(missing "")
set(seen 0)
foreach(line IN LISTS lines)
    # An option row: | `--name ...` | ... |; a driver row: | `command ...` | ... | ... |
    if(line MATCHES "^\\| `(--[a-z-]+)[^`]*` \\|")
        set(name "${CMAKE_MATCH_1}")
        set(style "\\fB")
    elseif(line MATCHES "^\\| `([a-z][a-z-]*)[^`]*` \\|[^|]*\\|[^|]*\\|$")
        set(name "${CMAKE_MATCH_1}")
        set(style ".TP\n\\fB")
    else()
        continue()
    endif()
    string(REPLACE "-" "\\-" roff "${name}")
    string(FIND "${page}" "${style}${roff}\\fR" at)
    if(at LESS 0)
        list(APPEND missing "${name}")
    endif()
    math(EXPR seen "${seen} + 1")
endforeach()
if(seen LESS 20)
    message(FATAL_ERROR "found only ${seen} options and driver commands in ${README}")
endif()
if(missing)
    message(FATAL_ERROR "the manual page lacks: ${missing}")
endif()

foreach(stray "bench/" "README" "build tree" "build/" "<binary>")
    string(FIND "${page}" "${stray}" at)
    if(at GREATER_EQUAL 0)
        string(SUBSTRING "${page}" ${at} 80 context)
        message(FATAL_ERROR "the manual page names '${stray}', which an install does not have: "
                            "...${context}...")
    endif()
endforeach()
