# One test executable per area folder below Tests/ (Tests/Runtime/Allocator -> TestRuntimeAllocator).
function(velta_area_tests dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/Tests ${dir})
  string(REPLACE "/" "" name "Test${rel}")
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE VeltaTestMain VeltaEngine GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE VELTA_TEST_SOURCE_DIR="${dir}")
  # Test sources are mostly assertions around calls into the optimised engine: unoptimised they
  # compile in about half the time, and the test framework's header is parsed once for the whole
  # build (Tests/CMakeLists.txt), not once per file.
  target_compile_options(${name} PRIVATE -O0 ${VELTA_TEST_DEBUG_OPTIONS})
  target_precompile_headers(${name} REUSE_FROM VeltaTestMain)
  # Each test is labelled with its executable, so a run can take one executable's tests. A game
  # test is several player runs, over three minutes on a machine running a test per core.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS ${name})
endfunction()
