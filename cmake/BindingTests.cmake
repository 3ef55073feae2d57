# The binding tests run the C# fixtures of Tests/Runtime/ExportGenerated/Managed inside the test
# binary, against the engine assembly, the dialect assemblies and the tween engine, from a data
# folder of their own.
# The scripting-utility tests share that runtime harness.
if(TARGET TestRuntimeExportGenerated)
  set(VELTA_BINDING_TEST_DATA ${CMAKE_BINARY_DIR}/Tests/BindingData)
  set(binding_copies)
  set(binding_sources)
  set(binding_assemblies ${VELTA_ENGINE_ASSEMBLIES} TweenEngine)
  foreach(assembly ${binding_assemblies})
    list(APPEND binding_copies ${VELTA_MANAGED_DIR}/${assembly}.dll ${VELTA_MANAGED_DIR}/${assembly}.dll.mdb)
    list(APPEND binding_sources ${VELTA_MANAGED_DIR}/${assembly}.dll)
  endforeach()
  set(binding_outputs)
  foreach(assembly ${binding_assemblies})
    list(APPEND binding_outputs ${VELTA_BINDING_TEST_DATA}/Managed/${assembly}.dll)
  endforeach()
  add_custom_command(
    OUTPUT ${binding_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTA_BINDING_TEST_DATA}/Managed
    COMMAND ${CMAKE_COMMAND} -E copy ${binding_copies} ${VELTA_BINDING_TEST_DATA}/Managed/
    DEPENDS ${binding_sources} ${VELTA_ENGINE_ASSEMBLY_TARGETS} ManagedTweenEngine
    VERBATIM)
  velta_managed_assembly(ManagedBindingTests
    OUTPUT ${VELTA_BINDING_TEST_DATA}/Managed/BindingTests.dll
    SOURCES ${CMAKE_SOURCE_DIR}/Tests/Runtime/ExportGenerated/Managed
    REFERENCES ${binding_outputs})
  foreach(target TestRuntimeExportGenerated TestRuntimeScripting)
    if(TARGET ${target})
      add_dependencies(${target} ManagedBindingTests)
      target_compile_definitions(${target} PRIVATE VELTA_BINDING_TEST_DATA_DIR="${VELTA_BINDING_TEST_DATA}")
    endif()
  endforeach()
  if(TARGET TestRuntimeScripting)
    target_sources(TestRuntimeScripting PRIVATE
      ${CMAKE_SOURCE_DIR}/Tests/Runtime/ExportGenerated/ScriptingTestRuntime.cpp
      ${CMAKE_SOURCE_DIR}/Tests/Runtime/ExportGenerated/BindingTestNatives.cpp)
  endif()
endif()

# The game's script tests: each folder Tests/Game/<Area> is one test executable (TestGame<Area>)
# that starts the same runtime harness with the game's assemblies loaded after the tween engine
# and its C# fixtures (Tests/Game/<Area>/Managed, namespace BindingTests, with the binding tests'
# Check and Native helpers) compiled into GameTests.dll, from a data folder of its own.
function(velta_game_script_tests area)
  set(target TestGame${area})
  if(NOT TARGET ${target})
    return()
  endif()
  set(data ${CMAKE_BINARY_DIR}/Tests/Game${area}Data)
  set(names ${VELTA_ENGINE_ASSEMBLIES} TweenEngine ${VELTA_GAME_ASSEMBLIES})
  set(copies)
  set(sources)
  set(outputs)
  foreach(assembly ${names})
    list(APPEND copies ${VELTA_MANAGED_DIR}/${assembly}.dll ${VELTA_MANAGED_DIR}/${assembly}.dll.mdb)
    list(APPEND sources ${VELTA_MANAGED_DIR}/${assembly}.dll)
    list(APPEND outputs ${data}/Managed/${assembly}.dll)
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data}/Managed
    COMMAND ${CMAKE_COMMAND} -E copy ${copies} ${data}/Managed/
    DEPENDS ${sources} ${VELTA_ENGINE_ASSEMBLY_TARGETS} ManagedTweenEngine ${VELTA_GAME_ASSEMBLY_TARGETS}
    VERBATIM)
  set(fixtures ${CMAKE_SOURCE_DIR}/Tests/Runtime/ExportGenerated/Managed/Check.cs
               ${CMAKE_SOURCE_DIR}/Tests/Runtime/ExportGenerated/Managed/Native.cs)
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/Tests/Game/${area}/Managed)
    list(APPEND fixtures ${CMAKE_SOURCE_DIR}/Tests/Game/${area}/Managed)
  endif()
  velta_managed_assembly(ManagedGame${area}Tests
    OUTPUT ${data}/Managed/GameTests.dll
    SOURCES ${fixtures}
    REFERENCES ${outputs})
  add_dependencies(${target} ManagedGame${area}Tests)
  list(JOIN VELTA_GAME_ASSEMBLIES ".dll," game_list)
  target_compile_definitions(${target} PRIVATE
    VELTA_BINDING_TEST_DATA_DIR="${data}"
    VELTA_TEST_EXTRA_ASSEMBLIES="${game_list}.dll"
    VELTA_TEST_FIXTURE_ASSEMBLY="GameTests.dll"
    VELTA_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  target_sources(${target} PRIVATE
    ${CMAKE_SOURCE_DIR}/Tests/Runtime/ExportGenerated/ScriptingTestRuntime.cpp
    ${CMAKE_SOURCE_DIR}/Tests/Runtime/ExportGenerated/BindingTestNatives.cpp)
endfunction()

file(GLOB game_test_areas LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/Tests/Game/*)
foreach(area_dir ${game_test_areas})
  if(IS_DIRECTORY ${area_dir})
    get_filename_component(area ${area_dir} NAME)
    velta_game_script_tests(${area})
  endif()
endforeach()

# The cloud writers' benchmark runs in the script runtime of the cloud tests: their data folder,
# with the writers and the fixture assembly that closes them over the test cloud.
if(TARGET BenchCloudViewUpdate AND TARGET ManagedGameCloudsTests)
  find_package(GTest REQUIRED)
  target_sources(BenchCloudViewUpdate PRIVATE
    ${CMAKE_SOURCE_DIR}/Tests/Runtime/ExportGenerated/ScriptingTestRuntime.cpp
    ${CMAKE_SOURCE_DIR}/Tests/Runtime/ExportGenerated/BindingTestNatives.cpp)
  target_link_libraries(BenchCloudViewUpdate PRIVATE GTest::gtest)
  add_dependencies(BenchCloudViewUpdate ManagedGameCloudsTests)
  list(JOIN VELTA_GAME_ASSEMBLIES ".dll," cloud_bench_assemblies)
  target_compile_definitions(BenchCloudViewUpdate PRIVATE
    VELTA_BINDING_TEST_DATA_DIR="${CMAKE_BINARY_DIR}/Tests/GameCloudsData"
    VELTA_TEST_EXTRA_ASSEMBLIES="${cloud_bench_assemblies}.dll"
    VELTA_TEST_FIXTURE_ASSEMBLY="GameTests.dll")
endif()

# The terrain objects' benchmark runs in the script runtime of the effects tests: their data
# folder, with the game assemblies and the fixture assembly that builds the decoration objects.
if(TARGET BenchTerrainLodCheck AND TARGET ManagedGameEffectsTests)
  find_package(GTest REQUIRED)
  target_sources(BenchTerrainLodCheck PRIVATE
    ${CMAKE_SOURCE_DIR}/Tests/Runtime/ExportGenerated/ScriptingTestRuntime.cpp
    ${CMAKE_SOURCE_DIR}/Tests/Runtime/ExportGenerated/BindingTestNatives.cpp)
  target_link_libraries(BenchTerrainLodCheck PRIVATE GTest::gtest)
  add_dependencies(BenchTerrainLodCheck ManagedGameEffectsTests)
  list(JOIN VELTA_GAME_ASSEMBLIES ".dll," terrain_bench_assemblies)
  target_compile_definitions(BenchTerrainLodCheck PRIVATE
    VELTA_BINDING_TEST_DATA_DIR="${CMAKE_BINARY_DIR}/Tests/GameEffectsData"
    VELTA_TEST_EXTRA_ASSEMBLIES="${terrain_bench_assemblies}.dll"
    VELTA_TEST_FIXTURE_ASSEMBLY="GameTests.dll")
endif()
