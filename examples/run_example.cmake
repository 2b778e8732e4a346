# Runs tallix on the bundled example board in a fresh work folder: imports
# the 3.55 and the 2.55 activity log, builds every display file, shows the
# top callers display in the terminal and writes display/bulletins.html, the
# web page of every display the configuration names, and beside it
# display/dashboard.html, the page of the board's history.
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
function(check_view status what)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tallix-view ${what} ended with status ${status}")
  endif()
endfunction()

message(STATUS "display/topcall.txt as the BBS shows it:")
# The output goes through CMake, not straight to the terminal: the colours
# are asked for.
execute_process(COMMAND "${VIEW}" --color=always display/topcall.txt WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE status)
check_view("${status}" "display/topcall.txt")
execute_process(COMMAND "${VIEW}" --html --config tallix.cfg --title "The Example Board" --output display/bulletins.html
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status)
check_view("${status}" "--html --config tallix.cfg")
message(STATUS "the web page of every display: ${WORK}/display/bulletins.html")
execute_process(COMMAND "${VIEW}" --dashboard --config tallix.cfg --title "The Example Board" --output display/dashboard.html
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status)
check_view("${status}" "--dashboard --config tallix.cfg")
file(READ "${WORK}/display/dashboard.html" dashboard)
if(NOT dashboard MATCHES "<rect class=\"calls\"" OR NOT dashboard MATCHES "href=\"bulletins.html\"")
  message(FATAL_ERROR "display/dashboard.html holds no month of calls or no link to the bulletins")
endif()
message(STATUS "the board's history: ${WORK}/display/dashboard.html")
