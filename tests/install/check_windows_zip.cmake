# Installs the Windows build as the zip lays it out and checks it under
# wine: the four programs, LICENSE.txt, README.txt and docs\, the example board
# with run-example.bat and nightly.bat; every text and batch file ends its
# lines in CR LF. Then run-example.bat runs under wine's cmd with the
# installed programs and must leave the hand-written expected files of the
# example board, byte for byte, and the web page; nightly.bat runs on that
# board, and again on a board whose activity log is missing, where it must
# end with tallix's run-time error 2 and say so in nightly.log.
# -DBUILD=<build folder> -DROOT=<scratch folder> -DGOLDEN=<the example board's expected files>
# -DEMULATOR=<the command line that runs a Windows program: setarch, wine>
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/install_root.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/example_board.cmake)
file(REMOVE_RECURSE "${ROOT}")
set(zip "${ROOT}/zip")
install_fresh("${BUILD}" "${zip}")
expect_layout("${zip}"
    tallix.exe callview.exe dlsort.exe tallix-view.exe LICENSE.txt README.txt board.schema.json
    docs/windows.txt docs/reliability.txt
    man/tallix.1.html man/callview.1.html man/dlsort.1.html man/tallix-view.1.html man/tallix.cfg.5.html
    examples/tallix.cfg examples/bbs255.cfg examples/activity.355 examples/activity.255
    examples/data/display.clr examples/run-example.bat examples/nightly.bat)
# Fails unless every line of <file> ends in CR LF.
function(expect_crlf file)
  # A line feed (0a) that no carriage return (0d) comes before. The bytes
  # are read as hex (file(READ) as text would drop every CR) and set apart
  # one a word, so that the search steps over the file once: a pattern that
  # counted pairs from the start would recurse once a byte, past CMake's
  # stack on a long README.
  file(READ "${file}" text HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${text}")
  string(REGEX MATCH "(^|[^0 ][^ ] |0[^d ] )0a " lone "${bytes}")
  if(lone OR NOT bytes MATCHES "0d 0a $")
    message(FATAL_ERROR "${file} has a line that does not end in CR LF")
  endif()
endfunction()
foreach(name LICENSE.txt README.txt docs/windows.txt docs/reliability.txt examples/run-example.bat examples/nightly.bat)
  expect_crlf("${zip}/${name}")
endforeach()

# The folders as Windows programs under wine name them: / is drive Z:.
function(windows_path path out)
  string(REPLACE "/" "\\" path "${path}")
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()
function(run_batch batch)
  windows_path("${zip}/examples/${batch}" script)
  execute_process(COMMAND ${EMULATOR} cmd /c "${script}" ${ARGN} WORKING_DIRECTORY "${ROOT}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status "${status}" PARENT_SCOPE)
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()

windows_path("${zip}" programs)
windows_path("${ROOT}/board" board)
run_batch(run-example.bat "${programs}" "${board}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "run-example.bat ended with ${status}:\n${out}")
endif()
check_example_board("${ROOT}/board" "${GOLDEN}")
if(out MATCHES "[Aa]ny key")
  message(FATAL_ERROR "run-example.bat with arguments waited for a key:\n${out}")
endif()

# Started as Explorer starts it on a double click (cmd /c and this file
# alone, which %cmdcmdline% says; wine's cmd leaves it unset, so a batch
# file that stands in for Explorer sets it), run-example.bat waits for a
# key at its end.
file(MAKE_DIRECTORY "${ROOT}/double-click")
windows_path("${zip}/examples/run-example.bat" script)
file(WRITE "${ROOT}/double-click/explorer.bat"
     "@echo off\r\nset cmdcmdline=C:\\windows\\system32\\cmd.exe /c \"\"${script}\" \"\r\ncall \"${script}\"\r\n")
windows_path("${ROOT}/double-click/explorer.bat" explorer)
file(WRITE "${ROOT}/double-click/key.txt" "\r\n")
execute_process(COMMAND ${EMULATOR} cmd /c "${explorer}" WORKING_DIRECTORY "${ROOT}/double-click"
                INPUT_FILE "${ROOT}/double-click/key.txt" RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "[Aa]ny key" OR NOT EXISTS "${ROOT}/double-click/tallix-example/display/dashboard.html")
  message(FATAL_ERROR "run-example.bat started by a double click ended with ${status} and did not wait:\n${out}${err}")
endif()

file(MAKE_DIRECTORY "${ROOT}/www")
set(ENV{TALLIX} "${programs}")
set(ENV{BBS} "${board}")
windows_path("${ROOT}/www/bulletins.html" page)
set(ENV{WEBPAGE} "${page}")
run_batch(nightly.bat)
file(READ "${ROOT}/board/nightly.log" log)
if(NOT status EQUAL 0 OR NOT log MATCHES "done\r?\n$" OR NOT EXISTS "${ROOT}/www/bulletins.html"
   OR NOT EXISTS "${ROOT}/www/dashboard.html")
  message(FATAL_ERROR "nightly.bat ended with ${status}:\n${out}\nnightly.log:\n${log}")
endif()
# The batch file's lines and the programs' alike.
expect_crlf("${ROOT}/board/nightly.log")

# A board whose activity log is not there.
file(MAKE_DIRECTORY "${ROOT}/no-log/data")
file(COPY "${ROOT}/board/tallix.cfg" DESTINATION "${ROOT}/no-log")
windows_path("${ROOT}/no-log" board)
set(ENV{BBS} "${board}")
file(MAKE_DIRECTORY "${ROOT}/www-no-log")
windows_path("${ROOT}/www-no-log/bulletins.html" page)
set(ENV{WEBPAGE} "${page}")
run_batch(nightly.bat)
file(READ "${ROOT}/no-log/nightly.log" log)
if(NOT status EQUAL 2 OR NOT log MATCHES "Runtime error 2 at [^\n]*\n[^\n]*ended with error 2"
   OR EXISTS "${ROOT}/www-no-log/bulletins.html" OR EXISTS "${ROOT}/www-no-log/dashboard.html")
  message(FATAL_ERROR "nightly.bat without the log ended with ${status}:\n${out}\nnightly.log:\n${log}")
endif()
expect_crlf("${ROOT}/no-log/nightly.log")
