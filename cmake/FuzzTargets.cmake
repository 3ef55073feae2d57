# One fuzz target per reader of outside data: Tests/Fuzz/<Name>.cpp defines LLVMFuzzerTestOneInput
# (and LLVMFuzzerInitialize where it starts something once). With VELTA_FUZZ (`make fuzz`, clang)
# each is a libFuzzer program Fuzz<Name>; in the other builds each links the replay driver
# (Tests/TestSupport/FuzzReplayMain.cpp) as FuzzReplay<Name>, and the test FuzzReplay.<Name> feeds it
# its seed corpus and saved crash inputs, written into <build>/Fuzz by scripts/fuzz-seeds.py.
if(NOT VELTA_FUZZ AND NOT VELTA_BUILD_TESTS)
  return()
endif()
file(GLOB velta_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Tests/Fuzz/*.cpp)
set(VELTA_FUZZ_DIR ${CMAKE_BINARY_DIR}/Fuzz)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# Saved crash inputs are hex text (Tests/Fuzz/Crashes/<Name>-<what>.hex).
file(GLOB velta_fuzz_seed_inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Tests/Fuzz/Crashes/*.hex)
# The serialized-file, mesh and font seeds come from a built sample data folder: this build's own
# where it builds the tests, else the one VELTA_FUZZ_SEED_DATA names (`make fuzz` names the
# default build's when it is there).
set(VELTA_FUZZ_SEED_DATA "" CACHE PATH "A built sample data folder the fuzz seeds are taken from")
set(velta_fuzz_seed_data ${VELTA_FUZZ_SEED_DATA})
set(velta_fuzz_seed_depends)
if(NOT VELTA_FUZZ)
  set(velta_fuzz_seed_data ${VELTA_SAMPLE_DATA_DIR})
  set(velta_fuzz_seed_depends ${VELTA_SAMPLE_DATA_DIR}/mainData)
endif()
add_custom_command(
  OUTPUT ${VELTA_FUZZ_DIR}/seeds.stamp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/fuzz-seeds.py ${CMAKE_SOURCE_DIR} ${VELTA_FUZZ_DIR} ${velta_fuzz_seed_data}
  COMMAND ${CMAKE_COMMAND} -E touch ${VELTA_FUZZ_DIR}/seeds.stamp
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/fuzz-seeds.py ${velta_fuzz_seed_inputs} ${velta_fuzz_seed_depends}
    ${CMAKE_SOURCE_DIR}/scripts/recorded-run.txt
  VERBATIM)
add_custom_target(VeltaFuzzSeeds ALL DEPENDS ${VELTA_FUZZ_DIR}/seeds.stamp)

if(VELTA_FUZZ)
  add_custom_target(VeltaFuzzTargets)
endif()
foreach(src ${velta_fuzz_sources})
  get_filename_component(name ${src} NAME_WE)
  if(VELTA_FUZZ)
    set(target Fuzz${name})
    add_executable(${target} ${src})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    add_dependencies(VeltaFuzzTargets ${target})
  else()
    set(target FuzzReplay${name})
    add_executable(${target} ${src} ${CMAKE_SOURCE_DIR}/Tests/TestSupport/FuzzReplayMain.cpp)
    add_test(NAME FuzzReplay.${name}
      COMMAND ${target} ${VELTA_FUZZ_DIR}/Corpus/${name} ${VELTA_FUZZ_DIR}/Crashes/${name})
    set_tests_properties(FuzzReplay.${name} PROPERTIES TIMEOUT 120 LABELS FuzzReplay)
  endif()
  target_link_libraries(${target} PRIVATE VeltaEngine)
  # The language files are read by the widget toolkit's script, in the script runtime.
  if(name STREQUAL "LanguageFile")
    add_dependencies(${target} ManagedWidgetToolkit)
    target_compile_definitions(${target} PRIVATE VELTA_FUZZ_MANAGED_DIR="${VELTA_MANAGED_DIR}")
  endif()
  # The content build's readers live in its library.
  if(name STREQUAL "ContentText")
    target_link_libraries(${target} PRIVATE VeltaDataLib yaml-cpp)
  endif()
  target_compile_definitions(${target} PRIVATE VELTA_FUZZ_DATA_DIR="${VELTA_FUZZ_DIR}"
    VELTA_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(${target} VeltaFuzzSeeds)
endforeach()
