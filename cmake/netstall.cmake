# A name resolver that hangs (tools/netstall), preloaded into the game by the
# exit test and bench/quit-time.
add_library(longreach_stalled_resolver SHARED ${CMAKE_SOURCE_DIR}/tools/netstall/stalled_resolver.c)
set_target_properties(longreach_stalled_resolver PROPERTIES C_VISIBILITY_PRESET default)
if(LONGREACH_SANITIZE)
  # The shim stays uninstrumented: a preloaded library must not bring the sanitizer runtime.
  target_compile_options(longreach_stalled_resolver PRIVATE -fno-sanitize=all)
  target_link_options(longreach_stalled_resolver PRIVATE -fno-sanitize=all)
endif()
