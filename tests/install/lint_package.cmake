# Runs lintian on the Debian package that debian_package made, as a
# distribution's archive would: any error or warning fails, and so does a
# hardening tag at any level (the build's hardening flags must be in every
# program) or an override that no longer matches what it was written for.
# Every override in the package carries its reason (cmake/tallix.lintian-overrides).
# -DLINTIAN=<lintian> -DPACKAGES=<folder of the .deb>
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian not found: the package cannot be checked (apt-get install lintian)")
endif()
file(GLOB debs "${PACKAGES}/*.deb")
if(NOT debs)
  message(FATAL_ERROR "no .deb in ${PACKAGES}: debian_package makes it")
endif()
execute_process(COMMAND "${LINTIAN}" --fail-on error,warning --display-level ">=info" --show-overrides ${debs}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
set(findings "")
string(REGEX MATCHALL "(^|\n)[EWI]: [^\n]*(hardening-|unused-override|mismatched-override)[^\n]*" findings "${out}")
if(NOT status EQUAL 0 OR findings)
  message(FATAL_ERROR "lintian (status ${status}) finds fault with ${debs}:\n${out}${err}")
endif()
