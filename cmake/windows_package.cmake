# The Windows zip: tallix.exe, callview.exe and dlsort.exe (linked
# statically, so nothing else is needed beside them), the README and the
# example board, all at the top of one folder.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples
        PATTERN "run_example.cmake" EXCLUDE)
# The example configuration writes its displays there.
install(DIRECTORY DESTINATION examples/display)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tallix)
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_SYSTEM_NAME}")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
