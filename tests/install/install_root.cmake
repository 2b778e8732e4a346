# What the install checks share.

# Installs the build folder <build> into a fresh folder <root>, as cmake
# --install lays it out.
function(install_fresh build root)
  file(REMOVE_RECURSE "${root}")
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${build}" --prefix "${root}"
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install ${build} ended with ${status}")
  endif()
endfunction()

# Fails unless the files under <root> are exactly the ones named after it.
function(expect_layout root)
  set(expected ${ARGN})
  file(GLOB_RECURSE installed RELATIVE "${root}" "${root}/*")
  list(SORT installed)
  list(SORT expected)
  if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "${root} holds:\n  ${installed}\nexpected:\n  ${expected}")
  endif()
endfunction()
