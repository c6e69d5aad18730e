# Writes the manual page lookabout(6) from the README, so the options and the driver's commands
# are described in one place only: every row of the README's option table becomes one entry
# under OPTIONS, every row of its driver table one under HEADLESS DRIVER.
# Takes -DREADME=... -DOUT=... -DVERSION=...
file(STRINGS ${README} lines ENCODING UTF-8)

# Markdown inline text to roff: `code` in bold, escapes for the characters roff reads itself.
function(to_roff text out)
    string(REPLACE "\\|" "|" text "${text}")
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(REGEX REPLACE "`([^`]*)`" "\\\\fB\\1\\\\fR" text "${text}")
    string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The body rows of the README's table under the header line `header`, into `out`: an escaped
# \| inside a cell (no column break) reads @PIPE@, a semicolon @SEMI@, so each row is one item.
function(table_rows header out)
    set(rows "")
    set(in_table FALSE)
    foreach(line IN LISTS lines)
        if(line STREQUAL header)
            set(in_table TRUE)
            continue()
        endif()
        if(NOT in_table)
            continue()
        endif()
        if(line MATCHES "^\\|[-| ]+\\|$")
            continue()
        endif()
        if(NOT line MATCHES "^\\|")
            break()
        endif()
        string(REPLACE "\\|" "@PIPE@" line "${line}")
        string(REPLACE ";" "@SEMI@" line "${line}")
        list(APPEND rows "${line}")
    endforeach()
    set(${out} "${rows}" PARENT_SCOPE)
endfunction()

set(options "")
table_rows("| option | what it does |" option_rows)
foreach(line IN LISTS option_rows)
    string(REPLACE "@SEMI@" ";" line "${line}")
    # | `--name ARG` | what it does |
    if(NOT line MATCHES "^\\| *`([^`]+)` *\\| *(.*[^ ]) *\\|$")
        message(FATAL_ERROR "manpage: cannot read the option row '${line}'")
    endif()
    set(option "${CMAKE_MATCH_1}")
    set(help "${CMAKE_MATCH_2}")
    string(REPLACE "@PIPE@" "\\|" option "${option}")
    string(REPLACE "@PIPE@" "\\|" help "${help}")
    # The option's name in bold, its arguments in italics.
    string(REGEX MATCHALL "[^ ]+" words "${option}")
    set(head "")
    foreach(word IN LISTS words)
        to_roff("${word}" w)
        if(word MATCHES "^--")
            string(APPEND head " \\fB${w}\\fR")
        else()
            string(APPEND head " \\fI${w}\\fR")
        endif()
    endforeach()
    string(STRIP "${head}" head)
    to_roff("${help}" help)
    string(APPEND options ".TP\n${head}\n${help}\n")
endforeach()
if(options STREQUAL "")
    message(FATAL_ERROR "manpage: no option table in ${README}")
endif()

# | `command ARGS` | does | answers |   (either text cell may be empty)
set(commands "")
table_rows("| command | does | answers |" command_rows)
foreach(line IN LISTS command_rows)
    string(REPLACE "@SEMI@" ";" line "${line}")
    if(NOT line MATCHES "^\\| *`([^`]+)` *\\|([^|]*)\\|([^|]*)\\|$")
        message(FATAL_ERROR "manpage: cannot read the driver command row '${line}'")
    endif()
    set(command "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" does)
    string(STRIP "${CMAKE_MATCH_3}" answers)
    foreach(var command does answers)
        string(REPLACE "@PIPE@" "\\|" ${var} "${${var}}")
    endforeach()
    # The command in bold, its arguments in italics.
    string(REGEX MATCHALL "[^ ]+" words "${command}")
    set(head "")
    foreach(word IN LISTS words)
        to_roff("${word}" w)
        if(head STREQUAL "")
            string(APPEND head "\\fB${w}\\fR")
        else()
            string(APPEND head " \\fI${w}\\fR")
        endif()
    endforeach()
    set(text "")
    if(NOT does STREQUAL "")
        to_roff("${does}" does)
        set(text "${does}.\n")
    endif()
    to_roff("${answers}" answers)
    string(APPEND commands ".TP\n${head}\n${text}Answers ${answers}\n")
endforeach()
if(commands STREQUAL "")
    message(FATAL_ERROR "manpage: no driver command table in ${README}")
endif()

string(REPLACE "-" "\\-" version "${VERSION}")
file(WRITE ${OUT} ".TH LOOKABOUT 6 \"\" \"lookabout ${version}\" \"Games\"
.SH NAME
lookabout \\- hidden\\-object puzzle game
.SH SYNOPSIS
.B lookabout
.RI [ options ]
.br
.B lookabout \\-\\-headless
.RB [ \\-\\-script
.IR FILE | \\- ]
.RI [ options ]
.SH DESCRIPTION
Lookabout is a hidden\\-object puzzle game in 315 pictures.
Each picture hides twelve items; a side panel shows four of them at a time, as pictures
or as words in one of ten languages.
Tap or click an item to find it; the twelfth find wins the level.
Every win is timed and rated with up to three stars, and the best times are kept.
.PP
Without options the game opens a window on the start menu.
.SH OPTIONS
${options}.SH HEADLESS DRIVER
With \\fB\\-\\-headless\\fR the game plays without a screen, stepping 1/60 s a frame.
It reads one command a line (from the file named by \\fB\\-\\-script\\fR, else from
standard input) and answers each with exactly one line of JSON on standard output, flushed, so
another program can take turns with it over a pipe.
Blank lines and lines starting with \\fB#\\fR get no answer.
A fault answers \\fB{\"error\": \"...\"}\\fR and the driver goes on; the end of input ends
the run with status 0.
Names and file names take the rest of the line, so they may contain spaces.
${commands}.SH KEYS
.TP
.B F11\\fR, \\fBAlt+Enter
switch between a window and the whole screen (the display's mode is not changed)
.TP
.B Escape
the game's back key: closes what is open or goes back a screen
.SH FILES
.TP
.I $XDG_DATA_HOME/lookabout/prefs.sqlite
progress, settings and the window's size, place and fullscreen state
(\\fI~/.local/share/lookabout/prefs.sqlite\\fR when \\fBXDG_DATA_HOME\\fR is not set)
.TP
.I /usr/share/games/lookabout
the game's pictures, sounds and texts in the Debian package; found from the binary's own
folder, so an unpacked copy runs where it lies
.SH EXIT STATUS
0 when the game ends normally, 1 when it cannot start, 2 for a bad option or value.
")
