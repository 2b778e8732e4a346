# What run-example.sh and run-example.bat must leave in their work folder,
# byte for byte: the hand-written expected files of the bundled example
# board (the database, the last-line files and every display), the web
# page of every display, none of them missing, and the page of the board's
# history, with its months; both pages headed by the board's name and
# linked to each other.
# check_example_board(<work folder> <the example board's expected files>)
function(check_example_board work golden)
  file(GLOB_RECURSE expected RELATIVE "${golden}" "${golden}/data/*" "${golden}/display/*" "${golden}/lastline.*")
  if(NOT expected)
    message(FATAL_ERROR "no expected files under ${golden}")
  endif()
  foreach(name IN LISTS expected)
    if(NOT EXISTS "${work}/${name}")
      message(FATAL_ERROR "the example wrote no ${name}")
    endif()
    file(READ "${work}/${name}" actual HEX)
    file(READ "${golden}/${name}" wanted HEX)
    if(NOT actual STREQUAL wanted)
      message(FATAL_ERROR "the example's ${name} differs from ${golden}/${name}")
    endif()
  endforeach()
  set(page "${work}/display/bulletins.html")
  if(NOT EXISTS "${page}")
    message(FATAL_ERROR "the example wrote no display/bulletins.html")
  endif()
  file(READ "${page}" html)
  if(NOT html MATCHES "^<!DOCTYPE html>" OR html MATCHES "not written" OR NOT html MATCHES "<h1>The Example Board</h1>"
     OR NOT html MATCHES "href=\"dashboard.html\"")
    message(FATAL_ERROR "display/bulletins.html is not the page of every display:\n${html}")
  endif()
  set(page "${work}/display/dashboard.html")
  if(NOT EXISTS "${page}")
    message(FATAL_ERROR "the example wrote no display/dashboard.html")
  endif()
  file(READ "${page}" html)
  if(NOT html MATCHES "<rect class=\"calls\"" OR NOT html MATCHES "href=\"bulletins.html\""
     OR NOT html MATCHES "<h1>The Example Board</h1>")
    message(FATAL_ERROR "display/dashboard.html holds no month of calls or no link to the bulletins")
  endif()
endfunction()
