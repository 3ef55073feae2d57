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
# The stored objects' seeds (serialized files, every class's objects, meshes, fonts, clips, the
# built-in resources) come from the sample's and the game's Data folders this build writes, so
# that a fresh clone's first `make fuzz` starts from real content.
add_custom_command(
  OUTPUT ${VELTA_FUZZ_DIR}/seeds.stamp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/fuzz-seeds.py ${CMAKE_SOURCE_DIR} ${VELTA_FUZZ_DIR}
          ${VELTA_SAMPLE_DATA_DIR} ${VELTA_GAME_DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${VELTA_FUZZ_DIR}/seeds.stamp
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/fuzz-seeds.py ${velta_fuzz_seed_inputs} ${VELTA_SAMPLE_DATA_DIR}/mainData
    ${VELTA_GAME_DATA_DIR}/mainData ${CMAKE_SOURCE_DIR}/scripts/recorded-run.txt
  VERBATIM)
add_custom_target(VeltaFuzzSeeds ALL DEPENDS ${VELTA_FUZZ_DIR}/seeds.stamp)

# The remote-call target's script runtime: the engine's assembly and the receiver script
# (Tests/Fuzz/Managed), in a Managed folder of their own.
set(VELTA_FUZZ_SCRIPTS_DIR ${CMAKE_BINARY_DIR}/Fuzz/Scripts)
add_custom_command(
  OUTPUT ${VELTA_FUZZ_SCRIPTS_DIR}/Managed/VeltaEngine.dll
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTA_FUZZ_SCRIPTS_DIR}/Managed
  COMMAND ${CMAKE_COMMAND} -E copy ${VELTA_MANAGED_DIR}/VeltaEngine.dll ${VELTA_MANAGED_DIR}/VeltaEngine.dll.mdb
          ${VELTA_FUZZ_SCRIPTS_DIR}/Managed/
  DEPENDS ${VELTA_MANAGED_DIR}/VeltaEngine.dll ManagedVeltaEngine
  VERBATIM)
velta_managed_assembly(ManagedFuzzScripts
  OUTPUT ${VELTA_FUZZ_SCRIPTS_DIR}/Managed/FuzzScripts.dll
  SOURCES ${CMAKE_SOURCE_DIR}/Tests/Fuzz/Managed
  REFERENCES ${VELTA_FUZZ_SCRIPTS_DIR}/Managed/VeltaEngine.dll)

if(VELTA_FUZZ)
  add_custom_target(VeltaFuzzTargets)
else()
  # The replay driver compiles once for every target.
  add_library(VeltaFuzzReplayMain OBJECT ${CMAKE_SOURCE_DIR}/Tests/TestSupport/FuzzReplayMain.cpp)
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
    add_executable(${target} ${src} $<TARGET_OBJECTS:VeltaFuzzReplayMain>)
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
  if(name STREQUAL "RPCArguments")
    add_dependencies(${target} ManagedFuzzScripts)
    target_compile_definitions(${target} PRIVATE VELTA_FUZZ_SCRIPTS_DIR="${VELTA_FUZZ_SCRIPTS_DIR}")
  endif()
  # The content build's readers live in its library.
  if(name STREQUAL "ContentText" OR name STREQUAL "TrueTypeFont")
    target_link_libraries(${target} PRIVATE VeltaDataLib yaml-cpp)
  endif()
  # The hand-shake target's other end speaks the transport itself.
  if(name STREQUAL "PeerHandshake")
    target_link_libraries(${target} PRIVATE enet)
  endif()
  target_compile_definitions(${target} PRIVATE VELTA_FUZZ_DATA_DIR="${VELTA_FUZZ_DIR}"
    VELTA_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(${target} VeltaFuzzSeeds)
endforeach()
