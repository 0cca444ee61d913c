# Dependencies of the browser build. SDL2 and Box2D come from the emcc-built
# prefix that scripts/web makes from Debian's source packages (SDL2_DIR,
# box2d_DIR point into it). glm, nlohmann-json and stb are header-only: they
# are taken from Debian's include dirs through a folder of links, so no other
# system header is on the include path.
find_package(box2d REQUIRED)
find_package(SDL2 REQUIRED)

set(LONGREACH_WEB_HEADERS ${CMAKE_BINARY_DIR}/headers)
file(MAKE_DIRECTORY ${LONGREACH_WEB_HEADERS})
foreach(dir glm nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/setup installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${LONGREACH_WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm INTERFACE ${LONGREACH_WEB_HEADERS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${LONGREACH_WEB_HEADERS})
set(LONGREACH_STB_INCLUDE ${LONGREACH_WEB_HEADERS}/stb)
set(LONGREACH_PLATFORM_LIBS "")
# No threads in the page: sounds are made as they are needed, saves inline.
set(LONGREACH_THREADS OFF)

# Not in the browser: the libcurl HTTP driver (the page gets the stub driver).
set(LONGREACH_WEB_EXCLUDE ".*[Cc]url[^/]*\\.cpp$")

# C++ exceptions as WebAssembly exceptions (the game reports bad data by them).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
add_compile_definitions(LONGREACH_NO_PNG)

# <coroutine> for the browser build's C++ library (see the file).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include)
# (applied after the project's warning options): the experimental coroutine
# traits above, and a component's type name read only through templates,
# which this compiler (clang 14) takes for an unused variable.
set(LONGREACH_WEB_WARNINGS -Wno-deprecated-experimental-coroutine -Wno-unused-const-variable)
