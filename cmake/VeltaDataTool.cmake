# The VeltaData command and its library: the serialized-file writer and the commands, used by
# the command itself, the tests and the benchmarks.
file(GLOB VELTA_DATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Tools/VeltaData/*.cpp)
list(REMOVE_ITEM VELTA_DATA_SOURCES ${CMAKE_SOURCE_DIR}/Tools/VeltaData/main.cpp)
add_library(VeltaDataLib STATIC ${VELTA_DATA_SOURCES})
target_link_libraries(VeltaDataLib PUBLIC VeltaEngine)

add_executable(VeltaData ${CMAKE_SOURCE_DIR}/Tools/VeltaData/main.cpp)
target_link_libraries(VeltaData PRIVATE VeltaDataLib)

foreach(user TestRuntimeSerialize TestRuntimeMisc TestRuntimeExportGenerated TestClassesPlayer TestToolsVeltaData BenchSerializedFileLoad BenchThreadedLevelLoad)
  if(TARGET ${user})
    target_link_libraries(${user} PRIVATE VeltaDataLib)
  endif()
endforeach()
if(TARGET TestToolsVeltaData)
  add_dependencies(TestToolsVeltaData VeltaData)
  target_compile_definitions(TestToolsVeltaData PRIVATE VELTA_DATA_EXECUTABLE="$<TARGET_FILE:VeltaData>")
endif()

# The sample Data folder beside the player: a plain build writes it with `VeltaData build`, so
# build/VeltaPlayer runs the sample with nothing else to do. It is written again when the tool
# (its builders) or the engine assembly changes.
set(VELTA_SAMPLE_DATA_DIR ${CMAKE_BINARY_DIR}/Data)
add_custom_command(
  OUTPUT ${VELTA_SAMPLE_DATA_DIR}/mainData
  COMMAND VeltaData build ${VELTA_SAMPLE_DATA_DIR}
  DEPENDS VeltaData ${VELTA_MANAGED_DIR}/VeltaEngine.dll ManagedVeltaEngine
  COMMENT "Writing the sample Data folder"
  VERBATIM)
add_custom_target(VeltaSampleData ALL DEPENDS ${VELTA_SAMPLE_DATA_DIR}/mainData)
add_dependencies(VeltaPlayer VeltaSampleData)
