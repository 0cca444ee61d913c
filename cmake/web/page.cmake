# The page: index.html (src/app/web), index.js, index.wasm and index.data,
# the preloaded package holding data/ at /data beside the program ("/").
set_target_properties(longreach PROPERTIES OUTPUT_NAME index SUFFIX ".js")
target_link_options(longreach PRIVATE
  -sUSE_SDL=0
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  # What SDL2's emscripten code calls from JavaScript (library-funcs.json).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/library-funcs.json
  -lidbfs.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/data/replays"
  # The icons are files of the page (the manifest and the tab name them).
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/data/icons"
  # The text faces, from Debian's fonts-dejavu-core, where the game looks first.
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/data/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/data/fonts/DejaVuSans-Bold.ttf")
add_custom_command(TARGET longreach POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/src/app/web/index.html
          ${CMAKE_BINARY_DIR}/index.html)
file(GLOB_RECURSE LONGREACH_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET longreach APPEND PROPERTY LINK_DEPENDS ${LONGREACH_DATA_FILES}
  ${CMAKE_SOURCE_DIR}/src/app/web/index.html)
