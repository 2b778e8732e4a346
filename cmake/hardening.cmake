# The hardening flags that Debian's dpkg-buildflags gives a package built
# with hardening=+all (Debian 12, amd64): fortified C library calls,
# strong stack protector, format string checks, a read-only relocation
# table bound at start (relro, now) and position-independent programs.
# They are on in every native build, so that the programs tested are the
# programs packaged; the sanitizer and fuzzing presets turn them off, as
# _FORTIFY_SOURCE's checked calls go around AddressSanitizer's own. The
# Windows programs are built without them (mingw-w64 would need libssp).
option(TALLIX_HARDENING "Build with the hardening flags of Debian's packages" ON)
if(TALLIX_HARDENING AND NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # The C library's checks need the optimizer; without it (a plain Debug
  # build) it warns instead. A compiler that defines the level itself
  # (Ubuntu's) has it taken back first, or the warnings presets stop on
  # "redefined".
  # Both as options, which keep their order (definitions come first).
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
