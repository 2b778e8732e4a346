# The Debian package (cpack -G DEB in the build folder): what cmake
# --install lays out, under /usr, made into what a Debian package carries
# by cmake/debian_staging.cmake: the programs stripped (their debug
# information goes nowhere: CMake's own -dbgsym package lists its files by
# their build paths in md5sums), the manual pages gzipped, the
# machine-readable copyright file made from LICENSE, changelog.gz from NEWS
# and lintian's overrides.
set(tallix_placeholder_maintainer "tallix developers <tallix@example.org>")
set(TALLIX_MAINTAINER "${tallix_placeholder_maintainer}" CACHE STRING
    "The package's Maintainer field: the real name and e-mail address of whoever builds and answers for it")
if(TALLIX_MAINTAINER STREQUAL tallix_placeholder_maintainer)
  message(STATUS "The Debian package's Maintainer is a placeholder: for a package to hand on, "
                 "configure with -DTALLIX_MAINTAINER=\"Your Name <you@example.net>\"")
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TALLIX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TALLIX_MAINTAINER}")
# The synopsis, then the long description, which must not repeat it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statistics and bulletin displays for a single-line BBS")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "tallix reads the activity log of a DOS bulletin board system, in the log
formats of BBS 3.55 and 2.55, into five fixed-column text database files.
From them it builds the bulletins the BBS shows its callers: the top
callers, files and downloaders, the file and message areas, the time of
day, the doors, the security levels, the download transfer rates, one
caller or one file. They are CP437 text framed with box-drawing characters
and coloured with the sysop's own colour strings, byte for byte as a DOS
BBS expects them.

callview is a door that sends an online caller his own totals and
transfers; dlsort lists the recent downloads by file name and by caller;
tallix-view shows the bulletins in a UTF-8 terminal or as one web page,
and the board's whole history as a page of charts or as JSON.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# What the staging script reads (every CPACK_ variable reaches cpack).
set(CPACK_TALLIX_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX REPLACE "^Copyright \\(C\\) " "" CPACK_TALLIX_COPYRIGHT_HOLDER "${TALLIX_COPYRIGHT}")
set(CPACK_TALLIX_NEWS ${PROJECT_SOURCE_DIR}/NEWS)
set(CPACK_TALLIX_LINTIAN_OVERRIDES ${CMAKE_CURRENT_LIST_DIR}/tallix.lintian-overrides)
set(CPACK_TALLIX_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_staging.cmake)
include(CPack)
