# Builds the Debian package, checks its fields, unpacks it into a fresh root
# with dpkg-deb -x and runs from there tallix --version and the bundled
# example board, whose database and displays must come out as the
# hand-written ones. debian_package_lintian then checks the package made
# here.
# -DBUILD=<build folder> -DWORK=<scratch folder> -DVERSION=<project version>
# -DGOLDEN=<the example board's expected files> -DCPACK=<cpack>
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY "${WORK}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}: status ${status}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Built twice, a second apart, without SOURCE_DATE_EPOCH: the same bytes.
foreach(folder package package-again)
  run("${CMAKE_COMMAND}" -E env --unset=SOURCE_DATE_EPOCH
      "${CPACK}" --config "${BUILD}/CPackConfig.cmake" -G DEB -B "${WORK}/${folder}")
  file(GLOB debs "${WORK}/${folder}/*.deb")
  list(LENGTH debs count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb, found: ${debs}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
endforeach()
file(GLOB again "${WORK}/package-again/*.deb")
file(SHA256 "${debs}" first_sum)
file(SHA256 "${again}" second_sum)
if(NOT first_sum STREQUAL second_sum)
  message(FATAL_ERROR "two builds of the package differ: ${debs} and ${again}")
endif()
file(GLOB debs "${WORK}/package/*.deb")

# One completion file, with relative links under the other names; the
# README and docs/reliability.md gzipped.
run(dpkg-deb -c "${debs}")
foreach(name callview dlsort tallix-view)
  if(NOT out MATCHES "\\./usr/share/bash-completion/completions/${name} -> tallix\n")
    message(FATAL_ERROR "the completion of ${name} is no link to tallix's:\n${out}")
  endif()
endforeach()
if(NOT out MATCHES "/usr/share/doc/tallix/README\\.md\\.gz\n" OR out MATCHES "README\\.md\n"
   OR NOT out MATCHES "/usr/share/doc/tallix/docs/reliability\\.md\\.gz\n" OR out MATCHES "reliability\\.md\n"
   OR NOT out MATCHES "/usr/share/doc/tallix/board\\.schema\\.json\n")
  message(FATAL_ERROR "the package's documents:\n${out}")
endif()

foreach(field Package Version Maintainer Section Description Depends)
  run(dpkg-deb -f "${debs}" ${field})
  string(STRIP "${out}" value)
  if(value STREQUAL "")
    message(FATAL_ERROR "the package has no ${field}")
  endif()
  set(${field} "${value}")
endforeach()
if(NOT Package STREQUAL "tallix" OR NOT Version STREQUAL "${VERSION}")
  message(FATAL_ERROR "package ${Package} ${Version}, expected tallix ${VERSION}")
endif()
# Found by dpkg-shlibdeps from the programs themselves.
if(NOT Depends MATCHES "libc6" OR NOT Depends MATCHES "libstdc\\+\\+6")
  message(FATAL_ERROR "Depends: ${Depends}")
endif()

run(dpkg-deb -x "${debs}" "${WORK}/root")
run("${WORK}/root/usr/bin/tallix" --version)
if(NOT out MATCHES "^tallix ${VERSION}\n")
  message(FATAL_ERROR "unpacked tallix --version: \"${out}\"")
endif()

run(env "TALLIX_BIN=${WORK}/root/usr/bin" sh "${WORK}/root/usr/share/doc/tallix/examples/run-example.sh"
    "${WORK}/board")
include(${CMAKE_CURRENT_LIST_DIR}/example_board.cmake)
check_example_board("${WORK}/board" "${GOLDEN}")
