# The VeltaData command and its library: the serialized-file writer and the commands, used by
# the command itself, the tests and the benchmarks.
file(GLOB VELTA_DATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Tools/VeltaData/*.cpp)
list(REMOVE_ITEM VELTA_DATA_SOURCES ${CMAKE_SOURCE_DIR}/Tools/VeltaData/main.cpp)
add_library(VeltaDataLib STATIC ${VELTA_DATA_SOURCES})
target_link_libraries(VeltaDataLib PUBLIC VeltaEngine)
# The built-in font is rasterised by the builder only; the engine never links FreeType.
find_package(Freetype REQUIRED)
target_link_libraries(VeltaDataLib PRIVATE Freetype::Freetype)
# Content is YAML, read by the builder only.
find_package(yaml-cpp REQUIRED)
target_link_libraries(VeltaDataLib PRIVATE yaml-cpp)
target_compile_definitions(VeltaDataLib PRIVATE VELTA_CONTENT_DIR="${CMAKE_SOURCE_DIR}/Content")
file(GLOB_RECURSE VELTA_CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Content/*)

add_executable(VeltaData ${CMAKE_SOURCE_DIR}/Tools/VeltaData/main.cpp)
target_link_libraries(VeltaData PRIVATE VeltaDataLib)

foreach(user TestRuntimeSerialize TestRuntimeMisc TestRuntimeExportGenerated TestClassesPlayer TestToolsVeltaData BenchSerializedFileLoad BenchThreadedLevelLoad)
  if(TARGET ${user})
    target_link_libraries(${user} PRIVATE VeltaDataLib)
  endif()
endforeach()
# The widget toolkit's tests write their clips as content text.
if(TARGET TestGameWidgetToolkit)
  target_link_libraries(TestGameWidgetToolkit PRIVATE VeltaDataLib yaml-cpp)
endif()
if(TARGET TestToolsVeltaData)
  add_dependencies(TestToolsVeltaData VeltaData)
  target_link_libraries(TestToolsVeltaData PRIVATE yaml-cpp)
  target_compile_definitions(TestToolsVeltaData PRIVATE VELTA_DATA_EXECUTABLE="$<TARGET_FILE:VeltaData>")
endif()

# The sample Data folder beside the player: a plain build writes it from Content/ with
# `VeltaData build`, so build/VeltaPlayer runs the sample with nothing else to do. It is written
# again when the tool, the assemblies it copies or any content file changes; it runs after every
# assembly written into the same Managed folder, whose files it copies and replaces.
set(VELTA_SAMPLE_DATA_DIR ${CMAKE_BINARY_DIR}/Data)
# The builder starts the script runtime, whose library keeps its allocations until exit: the
# sanitizer build runs it with the tests' leak suppressions.
set(VELTA_DATA_ENV)
if(VELTA_SANITIZE)
  set(VELTA_DATA_ENV ${CMAKE_COMMAND} -E env LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/Tests/TestSupport/LeakSuppressions.txt)
endif()
add_custom_command(
  OUTPUT ${VELTA_SAMPLE_DATA_DIR}/mainData
  COMMAND ${VELTA_DATA_ENV} $<TARGET_FILE:VeltaData> build ${VELTA_SAMPLE_DATA_DIR}
  DEPENDS VeltaData ${VELTA_MANAGED_DIR}/VeltaEngine.dll ${VELTA_ENGINE_ASSEMBLY_TARGETS} ManagedTweenEngine ManagedSampleScripts ${VELTA_CONTENT_FILES}
  COMMENT "Writing the sample Data folder"
  VERBATIM)
add_custom_target(VeltaSampleData ALL DEPENDS ${VELTA_SAMPLE_DATA_DIR}/mainData)
add_dependencies(VeltaPlayer VeltaSampleData)
# The binding tests' GUI frames draw with the built-in resources of that folder.
if(TARGET TestRuntimeExportGenerated)
  add_dependencies(TestRuntimeExportGenerated VeltaSampleData)
endif()
