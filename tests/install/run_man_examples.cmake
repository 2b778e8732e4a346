# Runs the EXAMPLES of every installed section 1 manual page against the
# bundled example board, with the installed programs on PATH: the board is
# made by the installed run-example.sh, and the BBS's drop files for one of
# its callers are laid in it, as the BBS writes them before it starts a
# door. The pages' paths are this machine's: /srv/bbs is the board and
# /var/www/bbs a scratch folder. A cron line runs as the command it starts.
# Each example must end with status 0 and write no line of a program's own
# (a warning or an error, which begin with the program's name) to standard
# error. The pages of section 5 show files, not commands.
# -DBUILD=<build folder> -DROOT=<scratch folder>
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/install_root.cmake)
file(REMOVE_RECURSE "${ROOT}")
set(prefix "${ROOT}/install")
install_fresh("${BUILD}" "${prefix}")
set(board "${ROOT}/board")
set(www "${ROOT}/www")
file(MAKE_DIRECTORY "${www}")
set(ENV{PATH} "${prefix}/bin:$ENV{PATH}")
unset(ENV{TALLIX_BIN})
execute_process(COMMAND sh "${prefix}/share/doc/tallix/examples/run-example.sh" "${board}"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "run-example.sh ended with ${status}: ${err}")
endif()
file(WRITE "${board}/USERINFO.DAT" "JANE SMITHERS\r\nNEW YORK, NY\r\n")
file(WRITE "${board}/DOOR.SYS" "COM0:\r\n9600\r\n")
# A local login in DOOR32.SYS, for the telnet board's --door32.
file(WRITE "${board}/DOOR32.SYS" "0\r\n0\r\n9600\r\nBBS\r\n1\r\nJANE SMITHERS\r\nJANE\r\n10\r\n60\r\n1\r\n1\r\n")

# Examples that cannot run on this host, by their first line, and why.
set(not_run_here "C:")
set(why_C: "a DOS batch file")

# The text of each example of a page: a .Dl line or a .Bd -literal block of
# its EXAMPLES section, with mdoc's escapes undone. A ";" in the text would
# split CMake's lists, so it stands as a control character until it runs.
string(ASCII 1 semicolon)
function(page_examples page out)
  file(READ "${page}" text)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(examples "")
  set(in_section FALSE)
  set(block "")
  set(in_block FALSE)
  foreach(line IN LISTS lines)
    string(REPLACE "\\e" "\\" line "${line}")
    string(REPLACE "\\-" "-" line "${line}")
    string(REPLACE "\\&" "" line "${line}")
    if(line MATCHES "^\\.Sh ")
      set(in_section FALSE)
      if(line STREQUAL ".Sh EXAMPLES")
        set(in_section TRUE)
      endif()
    elseif(NOT in_section)
    elseif(in_block)
      if(line STREQUAL ".Ed")
        list(APPEND examples "${block}")
        set(in_block FALSE)
      elseif(block STREQUAL "")
        set(block "${line}")
      else()
        set(block "${block}\n${line}")
      endif()
    elseif(line MATCHES "^\\.Bd -literal")
      set(in_block TRUE)
      set(block "")
    elseif(line MATCHES "^\\.Dl (.*)$")
      list(APPEND examples "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${examples}" PARENT_SCOPE)
endfunction()

file(GLOB pages "${prefix}/share/man/man1/*.1")
set(ran 0)
foreach(page IN LISTS pages)
  get_filename_component(name "${page}" NAME)
  page_examples("${page}" examples)
  if(NOT examples)
    message(FATAL_ERROR "${name} has no EXAMPLES")
  endif()
  foreach(example IN LISTS examples)
    string(REPLACE "${semicolon}" ";" example "${example}")
    string(REGEX REPLACE "\n.*" "" first "${example}")
    if(first IN_LIST not_run_here)
      message(STATUS "${name}: not run here (${why_${first}}): ${first}")
      continue()
    endif()
    set(command "${example}")
    string(REGEX REPLACE "^[0-9*/,-]+ [0-9*/,-]+ [0-9*/,-]+ [0-9*/,-]+ [0-9*/,-]+ " "" command "${command}")
    string(REPLACE "/srv/bbs" "${board}" command "${command}")
    string(REPLACE "/var/www/bbs" "${www}" command "${command}")
    message(STATUS "${name}: ${example}")
    execute_process(COMMAND sh -ec "${command}" WORKING_DIRECTORY "${board}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0 OR err MATCHES "(^|\n)(tallix|callview|dlsort|tallix-view): |Runtime error")
      message(FATAL_ERROR "${name}: the example\n${example}\nended with status ${status}:\n${err}")
    endif()
    math(EXPR ran "${ran} + 1")
  endforeach()
endforeach()
message(STATUS "${ran} examples ran")
