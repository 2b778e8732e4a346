# Holds each installed program's manual page against what the program
# itself says it takes: every option word of its --help (the words that
# begin its option lines, and every "--" word anywhere) must be an option
# of its page, and every environment variable its --help names must be in
# the page's ENVIRONMENT section. A new option documented in --help alone
# fails here.
# -DBUILD=<build folder> -DROOT=<scratch root> -DMANDOC=<mandoc>
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/install_root.cmake)
install_fresh("${BUILD}" "${ROOT}")

# "-tc[-period]" is the word -tc, "--config FILE" the word --config.
function(option_word text out)
  if(text MATCHES "^(--[a-z][a-z-]*|-[A-Za-z?]+)")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB programs "${ROOT}/bin/*")
foreach(program_path IN LISTS programs)
  get_filename_component(program "${program_path}" NAME)
  execute_process(COMMAND "${program_path}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} --help ended with ${status}")
  endif()
  set(page "${ROOT}/share/man/man1/${program}.1")
  execute_process(COMMAND "${MANDOC}" -T markdown "${page}" OUTPUT_VARIABLE markdown RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "mandoc ${page} ended with ${status}")
  endif()
  string(REPLACE "&#45;" "-" markdown "${markdown}")

  # The page's options: its bold words that begin with "-" (mdoc's Fl).
  string(REGEX MATCHALL "\\*\\*-[^*]+\\*\\*" bold "${markdown}")
  set(documented "")
  foreach(word IN LISTS bold)
    string(REGEX REPLACE "^\\*\\*|\\*\\*$" "" word "${word}")
    option_word("${word}" word)
    list(APPEND documented "${word}")
  endforeach()

  string(REPLACE ";" "," help_text "${help}")
  string(REPLACE "\n" ";" help_lines "${help_text}")
  set(taken "")
  foreach(line IN LISTS help_lines)
    # An option line: its words up to the first two blanks, "-h, -?".
    if(line MATCHES "^ +(-.*)$")
      string(REGEX REPLACE "  .*" "" words "${CMAKE_MATCH_1}")
      string(REPLACE ", " ";" words "${words}")
      foreach(word IN LISTS words)
        option_word("${word}" word)
        list(APPEND taken "${word}")
      endforeach()
    endif()
  endforeach()
  string(REGEX MATCHALL "--[a-z][a-z-]*" long "${help}")
  list(APPEND taken ${long})
  list(REMOVE_DUPLICATES taken)
  list(REMOVE_ITEM taken "")
  foreach(word IN LISTS taken)
    if(NOT word IN_LIST documented)
      message(SEND_ERROR "${program}(1) does not describe ${word}, which ${program} --help names")
    endif()
  endforeach()

  string(REGEX MATCH "\n# ENVIRONMENT\n.*" environment "${markdown}")
  string(REGEX REPLACE "^\n# ENVIRONMENT\n" "" environment "${environment}")
  string(REGEX REPLACE "\n# .*" "" environment "${environment}")
  string(REGEX MATCHALL "[A-Z][A-Z0-9]*_[A-Z0-9_]+" variables "${help}")
  foreach(variable IN LISTS variables)
    if(NOT environment MATCHES "${variable}")
      message(SEND_ERROR "${program}(1) has no ${variable} in ENVIRONMENT, which ${program} --help names")
    endif()
  endforeach()
  message(STATUS "${program}: ${taken} ${variables}")
endforeach()
