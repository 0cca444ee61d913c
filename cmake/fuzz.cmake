# libFuzzer targets for the data loaders (clang only, -DLONGREACH_FUZZ=ON; the
# "fuzz" preset instruments the whole game for them, scripts/fuzz runs them).
# The NRBF target is in nrbf.cmake.
if(LONGREACH_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  foreach(target template prefs replay sprite skeleton sound)
    add_executable(${target}_fuzz ${CMAKE_SOURCE_DIR}/fuzz/${target}_fuzz.cpp)
    target_include_directories(${target}_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target}_fuzz PRIVATE longreach_lib)
    target_compile_options(${target}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
    target_link_options(${target}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  endforeach()
endif()
