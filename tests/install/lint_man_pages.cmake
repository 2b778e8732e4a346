# Installs the build into a fresh root, indexes its manual pages and runs
# mandoc -T lint at its strictest level on every one of them; any message
# fails the check.
# -DBUILD=<build folder> -DROOT=<scratch root> -DMANDOC=<mandoc> -DMAKEWHATIS=<makewhatis>
include(${CMAKE_CURRENT_LIST_DIR}/install_root.cmake)
install_fresh("${BUILD}" "${ROOT}")
set(man "${ROOT}/share/man")
execute_process(COMMAND "${MAKEWHATIS}" "${man}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "makewhatis ended with ${status}")
endif()
file(GLOB_RECURSE pages "${man}/man*/*")
if(NOT pages)
  message(FATAL_ERROR "no manual page installed under ${man}")
endif()
execute_process(COMMAND "${MANDOC}" -T lint -W style -M "${man}" ${pages}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "mandoc -T lint (status ${status}):\n${out}${err}")
endif()
