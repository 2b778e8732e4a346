# Installs the build into a fresh root and checks the layout: the programs
# in bin/ and answering --version, the manual pages in share/man/, the
# README and its page docs/reliability.md, the licence and the example board in share/doc/tallix/, the bash
# completion in share/bash-completion/completions/.
# -DBUILD=<build folder> -DROOT=<scratch root> -DVERSION=<project version>
include(${CMAKE_CURRENT_LIST_DIR}/install_root.cmake)
install_fresh("${BUILD}" "${ROOT}")

expect_layout("${ROOT}"
    bin/tallix bin/callview bin/dlsort bin/tallix-view
    share/man/man1/tallix.1 share/man/man1/callview.1 share/man/man1/dlsort.1
    share/man/man1/tallix-view.1 share/man/man5/tallix.cfg.5
    share/doc/tallix/README.md share/doc/tallix/docs/reliability.md share/doc/tallix/LICENSE
    share/doc/tallix/examples/tallix.cfg share/doc/tallix/examples/bbs255.cfg
    share/doc/tallix/examples/activity.355 share/doc/tallix/examples/activity.255
    share/doc/tallix/examples/data/display.clr share/doc/tallix/examples/run-example.sh
    share/doc/tallix/examples/tallix-nightly.service share/doc/tallix/examples/tallix-nightly.timer
    share/doc/tallix/board.schema.json
    share/bash-completion/completions/tallix share/bash-completion/completions/callview
    share/bash-completion/completions/dlsort share/bash-completion/completions/tallix-view)

# The version, then LICENSE's copyright line and the licence line, as GNU
# programs write them.
foreach(program tallix callview dlsort tallix-view)
  execute_process(COMMAND "${ROOT}/bin/${program}" --version OUTPUT_VARIABLE out RESULT_VARIABLE status)
  string(CONCAT wanted "${program} ${VERSION}\nCopyright (C) 2026 the tallix developers\n"
                "License MIT <https://opensource.org/licenses/MIT>; there is NO WARRANTY.\n")
  if(NOT status EQUAL 0 OR NOT out STREQUAL wanted)
    message(FATAL_ERROR "${program} --version: status ${status}, \"${out}\"")
  endif()
endforeach()
