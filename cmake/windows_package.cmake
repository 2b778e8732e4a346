# The Windows zip: tallix.exe, callview.exe, dlsort.exe and tallix-view.exe
# (linked statically, so nothing else is needed beside them), LICENSE.txt,
# README.txt and the JSON's schema at the top of one folder, the README's
# pages on Windows and on what tallix promises about its files in docs\,
# the manual pages as HTML in man\, and the example board in
# examples\ with run-example.bat, which runs it, and nightly.bat, a
# commented nightly event for a board. The texts and batch files get CR LF
# line ends, as Notepad and cmd want them.
set(TALLIX_WINDOWS_TEXT ${PROJECT_BINARY_DIR}/windows-text)
function(tallix_crlf_copy source destination)
  file(READ ${PROJECT_SOURCE_DIR}/${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${TALLIX_WINDOWS_TEXT}/${destination} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${source})
endfunction()
tallix_crlf_copy(LICENSE LICENSE.txt)
tallix_crlf_copy(README.md README.txt)
tallix_crlf_copy(docs/windows.md docs/windows.txt)
tallix_crlf_copy(docs/reliability.md docs/reliability.txt)
tallix_crlf_copy(examples/run-example.bat run-example.bat)
tallix_crlf_copy(examples/nightly.bat nightly.bat)

install(FILES ${TALLIX_WINDOWS_TEXT}/LICENSE.txt ${TALLIX_WINDOWS_TEXT}/README.txt DESTINATION .)
install(FILES ${TALLIX_WINDOWS_TEXT}/docs/windows.txt ${TALLIX_WINDOWS_TEXT}/docs/reliability.txt DESTINATION docs)
# What tallix-view --json writes.
install(FILES ${PROJECT_SOURCE_DIR}/docs/board.schema.json DESTINATION .)

# The manual pages as web pages in man\ (Windows has no man), made with
# mandoc -T html, each cross-reference a link to the page beside it.
find_program(TALLIX_MANDOC mandoc)
if(NOT TALLIX_MANDOC)
  message(FATAL_ERROR "mandoc is needed to make the zip's manual pages (apt-get install mandoc)")
endif()
file(MAKE_DIRECTORY ${TALLIX_WINDOWS_TEXT}/man)
foreach(page tallix.1 callview.1 dlsort.1 tallix-view.1 tallix.cfg.5)
  execute_process(COMMAND ${TALLIX_MANDOC} -T html -O man=%N.%S.html ${PROJECT_SOURCE_DIR}/man/${page}
                  OUTPUT_FILE ${TALLIX_WINDOWS_TEXT}/man/${page}.html RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "mandoc -T html man/${page} ended with ${status}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/${page})
  install(FILES ${TALLIX_WINDOWS_TEXT}/man/${page}.html DESTINATION man)
endforeach()
# The board as it stands in examples/ (its files already end their lines
# in CR LF), without what runs it on Linux (the script, the systemd units).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples
        PATTERN "run_example.cmake" EXCLUDE
        PATTERN "run-example.sh" EXCLUDE
        PATTERN "tallix-nightly.*" EXCLUDE
        PATTERN "*.bat" EXCLUDE)
install(FILES ${TALLIX_WINDOWS_TEXT}/run-example.bat ${TALLIX_WINDOWS_TEXT}/nightly.bat DESTINATION examples)
# The example configuration writes its displays there.
install(DIRECTORY DESTINATION examples/display)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tallix)
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_SYSTEM_NAME}")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
