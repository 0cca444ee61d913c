# Render module tools: the sprite contact sheet (writes a PNG of every sprite).
add_executable(longreach_contact_sheet ${CMAKE_SOURCE_DIR}/tools/render/contact_sheet.cpp)
target_link_libraries(longreach_contact_sheet PRIVATE longreach_lib)
