# Sanitizer builds: run-time libraries stay loaded (so leak reports can name
# them) and the tests run with the system-library leak suppressions.
if(LONGREACH_SANITIZE)
  target_sources(longreach PRIVATE ${CMAKE_SOURCE_DIR}/tools/sanitize/keep_libraries_loaded.cpp)
  set(LONGREACH_TEST_PROPERTIES ENVIRONMENT_MODIFICATION
      "LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tools/sanitize/lsan.supp:print_suppressions=0")
endif()
