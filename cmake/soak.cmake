# The kill test's worker (scripts/kill-test): saves without pause through the game's save paths.
add_executable(longreach_save_soak ${CMAKE_SOURCE_DIR}/tools/soak/save_soak.cpp)
target_link_libraries(longreach_save_soak PRIVATE longreach_lib)
