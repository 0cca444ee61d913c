# The difficulty measure's player (tools/difficulty/difficulty.py runs it per chapter).
add_executable(longreach_playtest ${CMAKE_SOURCE_DIR}/tools/difficulty/playtest.cpp)
target_link_libraries(longreach_playtest PRIVATE longreach_lib)
