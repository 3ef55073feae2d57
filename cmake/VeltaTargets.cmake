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
  target_compile_options(${name} PRIVATE -O0 ${VELTA_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${name} REUSE_FROM VeltaTestMain)
  # Each test is labelled with its executable, so a run can take one executable's tests. A game
  # test is several player runs, over three minutes on a machine running a test per core.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS ${name})
  set_property(GLOBAL APPEND PROPERTY VELTA_AREA_TEST_TARGETS ${name})
endfunction()

# Each test executable compiles in batches of sources, like the engine (cmake/EngineBatches.cmake):
# parsing the engine's headers once per batch rather than once per test file. Called last, once the
# cmake/*Tests.cmake files have added their sources (the script runtime harness, the shell's own).
# cmake/TestSolitarySources.txt lists the test sources that keep a unit of their own. Eight sources
# a unit, as measured: the test objects took about 23 CPU-minutes one source a unit and take about
# 10 in units of eight; units of four, sixteen or a whole executable cost more, and the larger ones
# run two to three times as long, a long pole on two cores.
function(velta_batch_test_sources)
  get_property(targets GLOBAL PROPERTY VELTA_AREA_TEST_TARGETS)
  foreach(name ${targets})
    get_target_property(srcs ${name} SOURCES)
    velta_batched_sources(units ${CMAKE_BINARY_DIR}/TestBatches/${name} 8
      ${CMAKE_SOURCE_DIR}/cmake/TestSolitarySources.txt ${srcs})
    set_property(TARGET ${name} PROPERTY SOURCES ${units})
    # GCC takes the included sources for headers and warns of every fixture in an anonymous
    # namespace that a test derives from; in a batch they are still sources of their own.
    list(FILTER units INCLUDE REGEX "^${CMAKE_BINARY_DIR}/TestBatches/")
    if(units AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set_source_files_properties(${units} TARGET_DIRECTORY ${name}
        PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
    endif()
  endforeach()
endfunction()
