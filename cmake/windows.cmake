# Included after project(tallix) by the windows preset alone: the cross
# build's GoogleTest and its zip.
#
# Debian's libgtest-dev is built for Linux; the cross build compiles
# GoogleTest from the sources of Debian's googletest package with the same
# compiler, and find_package(GTest) then finds that build.
include(FetchContent)
set(TALLIX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for the cross build")
if(NOT EXISTS ${TALLIX_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "no GoogleTest sources in ${TALLIX_GOOGLETEST_SOURCE} (apt-get install googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
FetchContent_Declare(GTest SOURCE_DIR ${TALLIX_GOOGLETEST_SOURCE} OVERRIDE_FIND_PACKAGE)

# GCC 12 at -O3 (the Release build) warns -Wrestrict inside std::string's
# own copy when it inlines a short literal assigned to a string or joined
# to one ("x" + s): a false positive of that compiler (GCC bug 105329),
# which -O2 and later compilers do not give. Off for that compiler's
# Release builds alone, so that the rest of the warning set stays an error.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<CONFIG:Release>:-Wno-restrict>)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/windows_package.cmake)
