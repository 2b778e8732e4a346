# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the files staged for the Debian
# package, before it is made: what a Debian package carries that cmake
# --install does not lay out.
# - The programs stripped as dh_strip strips them: symbols, and the
#   compiler's .comment and .note sections.
# - The manual pages gzipped with gzip -9n (no name, no time stamp, so the
#   same page gives the same bytes).
# - /usr/share/doc/tallix/copyright in the machine-readable format, from
#   LICENSE, which it replaces there.
# - /usr/share/doc/tallix/changelog.gz, the changelog of a native package,
#   in Debian's changelog format, from NEWS; the release being packaged
#   must be NEWS's newest.
# - lintian's overrides, in /usr/share/lintian/overrides/tallix, each with
#   its reason.
# - README.md and docs/reliability.md gzipped, as Debian's policy asks of a
#   document above 4 kB.
# - One bash completion file, under tallix, and relative symbolic links to
#   it under the other programs' names.
# - Every file dated, and the package made, at SOURCE_DATE_EPOCH, or where
#   it is not set at noon of the newest release's day in NEWS, so that two
#   builds of one commit give the same bytes.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
find_program(GZIP gzip REQUIRED)

function(gzip_best file)
  execute_process(COMMAND "${GZIP}" -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file} ended with ${status}")
  endif()
endfunction()

if(NOT CPACK_TALLIX_STRIP)
  message(FATAL_ERROR "no strip program (binutils) to strip the programs with")
endif()
file(GLOB programs "${root}/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_TALLIX_STRIP}" --remove-section=.comment --remove-section=.note
                          --strip-unneeded "${program}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strip ${program} ended with ${status}")
  endif()
endforeach()

file(GLOB pages "${root}/share/man/man*/*")
list(FILTER pages EXCLUDE REGEX "\\.gz$")
foreach(page IN LISTS pages)
  gzip_best("${page}")
endforeach()
gzip_best("${doc}/README.md")
gzip_best("${doc}/docs/reliability.md")

# The completion of the other programs is tallix's file, under their names.
set(completions "${root}/share/bash-completion/completions")
file(GLOB copies "${completions}/*")
list(REMOVE_ITEM copies "${completions}/${CPACK_PACKAGE_NAME}")
foreach(copy IN LISTS copies)
  file(REMOVE "${copy}")
  file(CREATE_LINK "${CPACK_PACKAGE_NAME}" "${copy}" SYMBOLIC)
endforeach()

# --- copyright ---------------------------------------------------------------
# LICENSE is the MIT licence, which Debian names Expat: the year and holder
# of its notice line (read by the build, which prints it in --version), then
# its text from "Permission is hereby granted".
file(READ "${CPACK_TALLIX_LICENSE}" license)
string(FIND "${license}" "Permission is hereby granted" start)
if(start LESS 0)
  message(FATAL_ERROR "${CPACK_TALLIX_LICENSE} is not the MIT licence this script knows")
endif()
string(SUBSTRING "${license}" ${start} -1 text)
string(STRIP "${text}" text)
# Each line of the licence text one blank in, an empty line as " .".
string(REGEX REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " text "${text}")
file(WRITE "${doc}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}

Files: *
Copyright: ${CPACK_TALLIX_COPYRIGHT_HOLDER}
License: Expat
 ${text}
")
file(REMOVE "${doc}/LICENSE")

# --- changelog.gz ------------------------------------------------------------
# Debian's changelog writes a release's date as "Sat, 26 Dec 2026": the day
# of the week comes from the days since 1 January 1970, a Thursday
# (days-from-civil of the proleptic Gregorian calendar).
function(changelog_date year month_text day_text out)
  foreach(part month day)
    string(REGEX REPLACE "^0+([0-9])" "\\1" ${part} "${${part}_text}")
  endforeach()
  set(y ${year})
  if(month LESS_EQUAL 2)
    math(EXPR y "${year} - 1")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  math(EXPR doy "(153 * ((${month} + 9) % 12) + 2) / 5 + ${day} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  math(EXPR weekday "(${days} + 4) % 7")
  math(EXPR month_index "${month} - 1")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${month_index} month_name)
  set(${out} "${weekday_name}, ${day_text} ${month_name} ${year} 12:00:00 +0000" PARENT_SCOPE)
  math(EXPR epoch "${days} * 86400 + 12 * 3600")
  set(changelog_epoch "${epoch}" PARENT_SCOPE)
endfunction()

# NEWS: a head text, then per release a line "tallix VERSION (YYYY-MM-DD)"
# and its lines, each indented by two blanks. Each release becomes one
# entry signed by the package's maintainer.
# A ";" would split CMake's list of lines: it stands as a control character
# until the changelog is written.
file(READ "${CPACK_TALLIX_NEWS}" news)
string(ASCII 1 semicolon)
string(REPLACE ";" "${semicolon}" news "${news}")
string(REPLACE "\n" ";" news "${news}")
set(changelog "")
set(newest "")
function(close_entry)
  if(NOT entry_version)
    return()
  endif()
  string(STRIP "${entry_body}" body)
  if(body STREQUAL "")
    message(FATAL_ERROR "NEWS: release ${entry_version} says nothing")
  endif()
  set(changelog "${changelog}${CPACK_PACKAGE_NAME} (${entry_version}) unstable; urgency=medium\n\n  ${body}\n\n -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${entry_date}\n\n" PARENT_SCOPE)
endfunction()
set(entry_version "")
set(entry_body "")
foreach(line IN LISTS news)
  if(line MATCHES "^${CPACK_PACKAGE_NAME} ([^ ]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    set(version "${CMAKE_MATCH_1}")
    changelog_date(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} date)
    close_entry()
    if(newest STREQUAL "")
      set(newest "${version}")
      set(newest_epoch "${changelog_epoch}")
    endif()
    set(entry_version "${version}")
    set(entry_date "${date}")
    set(entry_body "")
  elseif(entry_version)
    if(NOT line STREQUAL "" AND NOT line MATCHES "^  ")
      message(FATAL_ERROR "NEWS: a line of release ${entry_version} is not indented by two blanks: ${line}")
    endif()
    set(entry_body "${entry_body}${line}\n")
  endif()
endforeach()
close_entry()
if(NOT newest STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR "NEWS: the newest release is \"${newest}\", but the package is ${CPACK_PACKAGE_VERSION}: "
                      "add its release to the top of ${CPACK_TALLIX_NEWS}")
endif()
string(REPLACE "${semicolon}" ";" changelog "${changelog}")
file(WRITE "${doc}/changelog" "${changelog}")
gzip_best("${doc}/changelog")

# --- lintian's overrides --------------------------------------------------------
# (Not file(INSTALL): cpack's DESTDIR is still set here.)
file(MAKE_DIRECTORY "${root}/share/lintian/overrides")
file(COPY_FILE "${CPACK_TALLIX_LINTIAN_OVERRIDES}" "${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}")

# --- the same bytes from every build --------------------------------------------
# cpack dates the files of the archives it makes at SOURCE_DATE_EPOCH when
# that is set; a build that does not set it takes the newest release's day.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${newest_epoch}")
endif()
