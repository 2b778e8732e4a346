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

# The Windows programs are optimized at -O2, as the native builds are
# (RelWithDebInfo), rather than at the Release build's -O3: there GCC 12
# warns -Wrestrict inside std::string's own copy when it inlines a short
# literal assigned to a string or joined to one ("x" + s), a false positive
# of that compiler (GCC bug 105329) that -O2 does not give. So the whole
# warning set stays an error and no warning is turned off.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

include(${CMAKE_CURRENT_LIST_DIR}/windows_package.cmake)
