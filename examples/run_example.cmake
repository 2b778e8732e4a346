# Runs tallix on the bundled example board in a fresh work folder: imports
# the 3.55 and the 2.55 activity log, builds every display file, and shows
# the top callers display in the terminal.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data" "${WORK}/display")
file(COPY "${EXAMPLES}/tallix.cfg" "${EXAMPLES}/bbs255.cfg" "${EXAMPLES}/activity.355"
          "${EXAMPLES}/activity.255" DESTINATION "${WORK}")
file(COPY "${EXAMPLES}/data/display.clr" DESTINATION "${WORK}/data")

function(tallix)
  message(STATUS "tallix ${ARGN}")
  execute_process(COMMAND "${TALLIX}" ${ARGN} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tallix ${ARGN} ended with status ${status}")
  endif()
endfunction()

tallix(tallix.cfg -r)
tallix(bbs255.cfg -r-255)
tallix(tallix.cfg -tc -tf -td -a -t -g--t -s--tc -d -c-JOHN_DOE -f-DOOM.ZIP)

file(GLOB displays RELATIVE "${WORK}" "${WORK}/display/*")
message(STATUS "display files written in ${WORK}/display: ${displays}")
if(EXISTS "${WORK}/display/topcall.txt")
  message(STATUS "display/topcall.txt as the BBS shows it:")
  execute_process(COMMAND "${CONVERT}" INPUT_FILE "${WORK}/display/topcall.txt")
endif()
