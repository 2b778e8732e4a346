# Fuzzes one target for SECONDS, from the committed seeds in SEEDS, writing
# the inputs it finds into WORK/corpus (never into SEEDS) and a failing input
# into WORK/findings. Fails when the fuzzer reports a finding.
#   cmake -DFUZZER=... -DSEEDS=... -DDICTIONARY=... -DWORK=... -DSECONDS=...
#         -DMAX_LEN=... [-DKEEP_CORPUS=ON] -P run_fuzzer.cmake
foreach(variable FUZZER SEEDS DICTIONARY WORK SECONDS MAX_LEN)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run_fuzzer.cmake needs -D${variable}=...")
  endif()
endforeach()

# A bounded run starts from the seeds alone, so that it is the same on every
# machine; a long run keeps what earlier long runs found.
if(NOT KEEP_CORPUS)
  file(REMOVE_RECURSE ${WORK}/corpus)
endif()
file(REMOVE_RECURSE ${WORK}/findings)
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/findings)

execute_process(
  COMMAND ${FUZZER}
          -max_total_time=${SECONDS}
          # An input that runs this long hangs: the jobs read a few kilobytes.
          -timeout=20
          -rss_limit_mb=2048
          -max_len=${MAX_LEN}
          -dict=${DICTIONARY}
          -print_final_stats=1
          -artifact_prefix=${WORK}/findings/
          ${WORK}/corpus ${SEEDS}
  RESULT_VARIABLE status)

if(NOT status EQUAL 0)
  file(GLOB findings ${WORK}/findings/*)
  message(FATAL_ERROR "${FUZZER} reported a finding (status ${status}); "
                      "the input that shows it: ${findings}")
endif()
