# Render module tools: the sprite contact sheet (writes a PNG of every sprite).
add_executable(longreach_contact_sheet ${CMAKE_SOURCE_DIR}/tools/render/contact_sheet.cpp)
target_link_libraries(longreach_contact_sheet PRIVATE longreach_lib)
# The golden-picture comparison on any two PNG files.
add_executable(longreach_image_diff ${CMAKE_SOURCE_DIR}/tools/render/image_diff.cpp)
target_link_libraries(longreach_image_diff PRIVATE longreach_lib)
