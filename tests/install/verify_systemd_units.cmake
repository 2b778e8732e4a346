# The systemd service and timer of the examples pass systemd-analyze
# verify: their settings, the programs they start (the installed ones, put
# in the place of /usr/bin) and the manual pages they name (found through
# MANPATH in the installed root).
# -DBUILD=<build folder> -DROOT=<scratch root> -DANALYZE=<systemd-analyze> -DEXAMPLES=<examples/>
include(${CMAKE_CURRENT_LIST_DIR}/install_root.cmake)
install_fresh("${BUILD}" "${ROOT}")
set(units "${ROOT}/units")
file(MAKE_DIRECTORY "${units}")
set(names "")
foreach(name tallix-nightly.service tallix-nightly.timer)
  if(NOT EXISTS "${ROOT}/share/doc/tallix/examples/${name}")
    message(FATAL_ERROR "${name} is not installed among the examples")
  endif()
  file(READ "${ROOT}/share/doc/tallix/examples/${name}" text)
  string(REPLACE "=/usr/bin/" "=${ROOT}/bin/" text "${text}")
  file(WRITE "${units}/${name}" "${text}")
  list(APPEND names "${units}/${name}")
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "MANPATH=${ROOT}/share/man" "${ANALYZE}" verify ${names}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "systemd-analyze verify ended with ${status}:\n${out}${err}")
endif()
