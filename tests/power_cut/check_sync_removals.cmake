# Takes each sync out of the code in turn and checks that the power cut
# tests notice: for every row of the table below, a copy of the tree is
# built with that one sync taken out, and `ctest -R PowerCut` must then fail.
# A removal that no test notices is reported, and so is one that a test
# notices although the table says it is not needed.
#
#   cmake [-DWORK=folder] [-DONLY=name,name] [-DTESTS=regex] [-DJOBS=n]
#         -P tests/power_cut/check_sync_removals.cmake
#
# WORK is where the copy and its build go (build/sync-removals by default;
# a second run builds only what changed). ONLY picks rows by name. TESTS is
# the ctest regex (PowerCut by default; "PowerCut|Crash" adds the kill and
# strace tests, which cannot see a missing sync). Each row takes a build and
# a run of the power cut tests: all of them, forty minutes or so on 15 cores. Not run in CI.
#
# How a sync is taken out: the copy's platform/text_file.h gains a flag
# `removedSyncs` and a guard RemovingSyncs that sets it for as long as it
# lives. Each of the four places where the code asks the host for a sync
# skips it while its bit is set:
#   1  a file's own sync: a replacement's temporary before its rename, a
#      writer closed durably, a truncation;
#   2  a replacement's folder sync after its rename;
#   4  syncFolderOf.
# A writer keeps the bits that were set when it was made, so a row may
# guard either the making of a writer or its close. A row then wraps one
# statement (STATEMENT: the statement becomes `{ const RemovingSyncs
# removed(BITS); statement }`) or one value (VALUE: the value is made
# inside a lambda that holds the guard) at the call that takes its sync.
# The text of the row must stand exactly once in the file; when the file
# has moved, the text is looked for in the whole tree.

cmake_minimum_required(VERSION 3.25)
get_filename_component(SOURCE "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
if(NOT WORK)
  set(WORK "${SOURCE}/build/sync-removals")
endif()
if(NOT TESTS)
  set(TESTS "PowerCut")
endif()
if(NOT JOBS)
  cmake_host_system_information(RESULT JOBS QUERY NUMBER_OF_LOGICAL_CORES)
endif()

set(rows "")
# removal(NAME BITS FILE STATEMENT|VALUE TEXT NEEDED|"why it is not" [AFTER ANCHOR])
# AFTER: the text is looked for after the one ANCHOR in FILE, where the
# same text also stands before it.
function(removal name bits file mode text expected)
  cmake_parse_arguments(PARSE_ARGV 6 row "" "AFTER" "")
  set(row_${name}_after "${row_AFTER}" PARENT_SCOPE)
  set(rows ${rows} ${name} PARENT_SCOPE)
  set(row_${name}_bits "${bits}" PARENT_SCOPE)
  set(row_${name}_file "${file}" PARENT_SCOPE)
  set(row_${name}_mode "${mode}" PARENT_SCOPE)
  set(row_${name}_text "${text}" PARENT_SCOPE)
  set(row_${name}_expected "${expected}" PARENT_SCOPE)
endfunction()

# --- the syncs of the import -------------------------------------------------
removal(board-id-bytes 1 database/board_id.cpp STATEMENT [=[file.close();]=] NEEDED)
removal(board-id-name 2 database/board_id.cpp STATEMENT [=[file.close();]=]
        "the journal, written next in the same folder, syncs the folder before anything relies on the id")
removal(journal-bytes 1 database/transaction.cpp STATEMENT
        [=[writeImportJournal(configuration_.dataPath, unfinishedJournal());
  journalWritten_ = true;]=] NEEDED)
removal(journal-name 2 database/transaction.cpp STATEMENT
        [=[writeImportJournal(configuration_.dataPath, unfinishedJournal());
  journalWritten_ = true;]=] NEEDED)
removal(records 1 database/transaction.cpp STATEMENT [=[if (file.writer) file.writer->closeDurably();]=] NEEDED)
removal(commit-bytes 1 database/transaction.cpp STATEMENT
        [=[settleImportJournal(configuration_.dataPath, boardId_, withOurs);]=] NEEDED)
removal(commit-name 2 database/transaction.cpp STATEMENT
        [=[settleImportJournal(configuration_.dataPath, boardId_, withOurs);]=] NEEDED)
removal(stamp-bytes 1 database/transaction.cpp STATEMENT [=[writeStampFile(importing_->lastLinePath, stamp);]=] NEEDED)
removal(stamp-name 2 database/transaction.cpp STATEMENT [=[writeStampFile(importing_->lastLinePath, stamp);]=] NEEDED)
# The journal settled at the end of a commit, an import's or a reorganize's.
removal(settled-journal-bytes 1 database/transaction.cpp STATEMENT
        [=[if (state != State::kBegun) settleImportJournal(configuration_.dataPath, boardId_, waiting_);]=] NEEDED)
removal(settled-journal-name 2 database/transaction.cpp STATEMENT
        [=[if (state != State::kBegun) settleImportJournal(configuration_.dataPath, boardId_, waiting_);]=] NEEDED)
removal(journal-removal 4 database/import_journal.cpp STATEMENT [=[syncFolderOf(path);]=] NEEDED)
# --- an import's rollback after a failure --------------------------------------
removal(rollback-cut 1 database/transaction.cpp STATEMENT [=[truncateFile(paths_[i], file.lengthBefore);]=] NEEDED)
removal(rollback-journal-bytes 1 database/transaction.cpp STATEMENT
        [=[settleImportJournal(configuration_.dataPath, boardId_, waiting_);]=] NEEDED AFTER [=[cutError.message;]=])
removal(rollback-journal-name 2 database/transaction.cpp STATEMENT
        [=[settleImportJournal(configuration_.dataPath, boardId_, waiting_);]=] NEEDED AFTER [=[cutError.message;]=])
removal(undone-commit-bytes 1 database/transaction.cpp STATEMENT
        [=[writeImportJournal(configuration_.dataPath, unfinishedJournal());
      state_ = State::kAppending;]=] NEEDED)
removal(undone-commit-name 2 database/transaction.cpp STATEMENT
        [=[writeImportJournal(configuration_.dataPath, unfinishedJournal());
      state_ = State::kAppending;]=] NEEDED)
# --- the recovery from an interrupted import ---------------------------------------
removal(recovery-cut 1 database/import_journal.cpp STATEMENT [=[truncateFile(databasePath, recorded);]=] NEEDED)
removal(completed-stamp-bytes 1 database/import_journal.cpp STATEMENT
        [=[writeStampFile(lastLinePath, committed.stamp);]=] NEEDED)
removal(completed-stamp-name 2 database/import_journal.cpp STATEMENT
        [=[writeStampFile(lastLinePath, committed.stamp);]=] NEEDED)
removal(recovered-journal-bytes 1 database/import_journal.cpp STATEMENT
        [=[settleImportJournal(configuration.dataPath, journal->boardId, waiting);]=] NEEDED)
removal(recovered-journal-name 2 database/import_journal.cpp STATEMENT
        [=[settleImportJournal(configuration.dataPath, journal->boardId, waiting);]=]
        "the old journal comes back, and the next run recovers from it again, to the same end")
# --- the reorganize job --------------------------------------------------------
removal(reorganized-bytes 1 database/transaction.cpp STATEMENT [=[copy->closeKeepingTemporary();]=] NEEDED)
removal(reorganize-commit-bytes 1 database/import_journal.cpp STATEMENT
        [=[writeImportJournal(configuration.dataPath, ImportJournal{boardId, std::nullopt, waiting, reorganize});]=]
        NEEDED)
removal(reorganize-commit-name 2 database/import_journal.cpp STATEMENT
        [=[writeImportJournal(configuration.dataPath, ImportJournal{boardId, std::nullopt, waiting, reorganize});]=]
        "the new files take their places in the same folder, and the journal's settling syncs the commit and the renames at once")
removal(reorganized-names 6 database/transaction.cpp STATEMENT
        [=[if (state != State::kBegun) settleImportJournal(configuration_.dataPath, boardId_, waiting_);]=] NEEDED)
# --- the files replaced outside the lock ------------------------------------------
removal(display-bytes 1 reports/display_file.cpp VALUE
        [=[TextWriter::replaceWithOwnTemporary(configuredPath)]=] NEEDED)
removal(display-name 2 reports/display_file.cpp VALUE
        [=[TextWriter::replaceWithOwnTemporary(configuredPath)]=] NEEDED)
removal(listing-bytes 1 dlsort/download_listings.cpp VALUE [=[TextWriter::replaceWithOwnTemporary(path)]=] NEEDED)
removal(listing-name 2 dlsort/download_listings.cpp VALUE [=[TextWriter::replaceWithOwnTemporary(path)]=] NEEDED)
removal(configuration-bytes 1 shell/config_editor.cpp VALUE
        [=[TextWriter::replaceWithOwnTemporary(fileName)]=] NEEDED)
removal(configuration-name 2 shell/config_editor.cpp VALUE
        [=[TextWriter::replaceWithOwnTemporary(fileName)]=] NEEDED)
removal(page-bytes 1 view/viewer.cpp VALUE [=[TextWriter::replaceWithOwnTemporary(request.outputFile)]=] NEEDED)
removal(page-name 2 view/viewer.cpp VALUE [=[TextWriter::replaceWithOwnTemporary(request.outputFile)]=] NEEDED)

if(ONLY)
  string(REPLACE "," ";" only "${ONLY}")
  foreach(name IN LISTS only)
    if(NOT name IN_LIST rows)
      message(FATAL_ERROR "no removal is named ${name}")
    endif()
  endforeach()
  set(rows ${only})
endif()

# --- the copy --------------------------------------------------------------

set(tree "${WORK}/tree")
set(build "${WORK}/build")
execute_process(COMMAND git -C "${SOURCE}" ls-files -co --exclude-standard
                OUTPUT_VARIABLE tracked RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "git ls-files failed in ${SOURCE}")
endif()
string(REPLACE "\n" ";" tracked "${tracked}")
foreach(path IN LISTS tracked)
  if(path STREQUAL "platform/text_file.h" OR path STREQUAL "platform/text_file.cpp")
    continue()  # written below, with the flag
  endif()
  if(path AND EXISTS "${SOURCE}/${path}" AND NOT IS_DIRECTORY "${SOURCE}/${path}")
    get_filename_component(folder "${tree}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${SOURCE}/${path}" "${tree}/${path}" ONLY_IF_DIFFERENT)
  endif()
endforeach()

# Replaces the one `text` in the value of `variable` by `replacement`.
function(edit_once variable text replacement)
  string(FIND "${${variable}}" "${text}" first)
  string(FIND "${${variable}}" "${text}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "the text to change is not there exactly once:\n${text}")
  endif()
  string(REPLACE "${text}" "${replacement}" changed "${${variable}}")
  set(${variable} "${changed}" PARENT_SCOPE)
endfunction()

# Writes `content` to `path` in the copy unless it holds that already, so
# that a second run rebuilds nothing that did not change.
function(write_copy path content)
  if(EXISTS "${tree}/${path}")
    file(READ "${tree}/${path}" old)
    if("${old}" STREQUAL "${content}")
      return()
    endif()
  endif()
  file(WRITE "${tree}/${path}" "${content}")
endfunction()

# The flag and the four guarded syncs.
set(header platform/text_file.h)
set(writer platform/text_file.cpp)
file(READ "${SOURCE}/${header}" content)
edit_once(content "namespace tallix {\n" [=[namespace tallix {

// The syncs taken out in this copy (tests/power_cut/check_sync_removals.cmake).
inline unsigned removedSyncs = 0;
struct RemovingSyncs {
  explicit RemovingSyncs(unsigned kinds) { removedSyncs = kinds; }
  ~RemovingSyncs() { removedSyncs = 0; }
};
]=])
edit_once(content "  std::size_t notWrittenBack_ = 0;" "  std::size_t notWrittenBack_ = 0;\n  unsigned removedSyncs_ = removedSyncs;")
write_copy(${header} "${content}")
file(READ "${SOURCE}/${writer}" content)
edit_once(content "    notWrittenBack_ = other.notWrittenBack_;\n"
          "    notWrittenBack_ = other.notWrittenBack_;\n    removedSyncs_ = other.removedSyncs_;\n")
edit_once(content "if ((durable || replacing) && !host.sync(file_, error))"
          "if ((durable || replacing) && ((removedSyncs | removedSyncs_) & 1) == 0 && !host.sync(file_, error))")
edit_once(content "  host.syncFolder(host.splitPath(replacedFile_).folder, error);"
          "  if (((removedSyncs | removedSyncs_) & 2) == 0) host.syncFolder(host.splitPath(replacedFile_).folder, error);")
edit_once(content "!host.truncate(file, length, error) || !host.sync(file, error)"
          "!host.truncate(file, length, error) || ((removedSyncs & 1) == 0 && !host.sync(file, error))")
edit_once(content "  host.syncFolder(host.splitPath(hostPath(path)).folder, ignored);"
          "  if ((removedSyncs & 4) == 0) host.syncFolder(host.splitPath(hostPath(path)).folder, ignored);")
write_copy(${writer} "${content}")

# The file of the copy that holds `text` once: `file` itself, or wherever
# the text went.
function(find_file_of file text result)
  if(EXISTS "${tree}/${file}")
    file(READ "${tree}/${file}" content)
    string(FIND "${content}" "${text}" first)
    string(FIND "${content}" "${text}" last REVERSE)
    if(NOT first EQUAL -1 AND first EQUAL last)
      set(${result} "${file}" PARENT_SCOPE)
      return()
    endif()
  endif()
  file(GLOB_RECURSE sources RELATIVE "${tree}" "${tree}/*.cpp" "${tree}/*.h")
  set(found "")
  foreach(source IN LISTS sources)
    if(source MATCHES "^tests/")
      continue()
    endif()
    file(READ "${tree}/${source}" content)
    string(FIND "${content}" "${text}" at)
    if(NOT at EQUAL -1)
      list(APPEND found "${source}")
    endif()
  endforeach()
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    set(${result} "" PARENT_SCOPE)
  else()
    set(${result} "${found}" PARENT_SCOPE)
  endif()
endfunction()

# --- building and testing ------------------------------------------------------

function(build_and_test outcome log)
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${build}" -j ${JOBS}
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE built)
  if(NOT built EQUAL 0)
    file(WRITE "${log}" "${out}")
    set(${outcome} "BUILD" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${build}" -R "${TESTS}" -j ${JOBS} --output-on-failure
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE tested)
  file(WRITE "${log}" "${out}")
  if(tested EQUAL 0)
    set(${outcome} "PASSED" PARENT_SCOPE)
  else()
    set(${outcome} "FAILED" PARENT_SCOPE)
  endif()
endfunction()

# The failed tests of a ctest log, and the first words of the first failure.
function(failures log result)
  file(STRINGS "${log}" lines)
  set(names "")
  set(first "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*[0-9]+ - ([^ ]+) \\(")
      string(REGEX REPLACE "^Boards/PowerCutTest\\." "" name "${CMAKE_MATCH_1}")
      list(APPEND names "${name}")
    elseif(NOT first AND line MATCHES "(power cut before step|failed, then).*")
      string(SUBSTRING "${CMAKE_MATCH_0}" 0 240 first)
    endif()
  endforeach()
  list(JOIN names ", " names)
  set(${result} "${names}: ${first}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${WORK}/logs")
execute_process(COMMAND ${CMAKE_COMMAND} -S "${tree}" -B "${build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
                OUTPUT_QUIET RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the copy in ${tree} does not configure")
endif()
message(STATUS "every sync in place: building and running ctest -R \"${TESTS}\"")
build_and_test(outcome "${WORK}/logs/none.txt")
if(NOT outcome STREQUAL "PASSED")
  message(FATAL_ERROR "with every sync in place the tests do not pass (${outcome}): ${WORK}/logs/none.txt")
endif()

set(report "")
set(surprises 0)
foreach(name IN LISTS rows)
  set(bits "${row_${name}_bits}")
  set(text "${row_${name}_text}")
  set(after "${row_${name}_after}")
  if(after)
    set(file "${row_${name}_file}")
  else()
    find_file_of("${row_${name}_file}" "${text}" file)
  endif()
  if(NOT file)
    message(FATAL_ERROR "${name}: its text stands nowhere once, or in more than one file:\n${text}")
  endif()
  if(row_${name}_mode STREQUAL "VALUE")
    set(replacement "[&] { const RemovingSyncs removed(${bits}); return ${text}; }()")
  else()
    set(replacement "{ const RemovingSyncs removed(${bits}); ${text} }")
  endif()
  file(READ "${tree}/${file}" content)
  if(after)
    # Only the part after the anchor is edited.
    string(FIND "${content}" "${after}" at)
    string(FIND "${content}" "${after}" last REVERSE)
    if(at EQUAL -1 OR NOT at EQUAL last)
      message(FATAL_ERROR "${name}: its anchor does not stand once in ${file}:\n${after}")
    endif()
    string(LENGTH "${after}" length)
    math(EXPR at "${at} + ${length}")
    string(SUBSTRING "${content}" 0 ${at} head)
    string(SUBSTRING "${content}" ${at} -1 content)
    edit_once(content "${text}" "${replacement}")
    set(content "${head}${content}")
  else()
    edit_once(content "${text}" "${replacement}")
  endif()
  file(WRITE "${tree}/${file}" "${content}")
  message(STATUS "${name}: ${file} without its sync ${bits}")
  set(log "${WORK}/logs/${name}.txt")
  build_and_test(outcome "${log}")
  file(COPY_FILE "${SOURCE}/${file}" "${tree}/${file}")
  set(expected "${row_${name}_expected}")
  if(outcome STREQUAL "BUILD")
    set(line "${name}: DOES NOT BUILD (${log})")
    math(EXPR surprises "${surprises} + 1")
  elseif(outcome STREQUAL "FAILED")
    failures("${log}" caught)
    set(line "${name}: caught by ${caught}")
    if(NOT expected STREQUAL "NEEDED")
      string(APPEND line " -- BUT THE TABLE SAYS IT IS NOT NEEDED")
      math(EXPR surprises "${surprises} + 1")
    endif()
  elseif(expected STREQUAL "NEEDED")
    set(line "${name}: UNNOTICED: no test fails without it")
    math(EXPR surprises "${surprises} + 1")
  else()
    set(line "${name}: unnoticed, as the table says: ${expected}")
  endif()
  message(STATUS "${line}")
  string(APPEND report "${line}\n")
endforeach()
file(WRITE "${WORK}/report.txt" "${report}")
message(STATUS "report in ${WORK}/report.txt; each run's output in ${WORK}/logs")
if(surprises GREATER 0)
  message(FATAL_ERROR "${surprises} removals went otherwise than the table says")
endif()
