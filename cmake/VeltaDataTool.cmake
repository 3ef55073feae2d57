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
# The game's content is a root of its own below the sample's: it builds the game's Data folder,
# not the sample's.
list(FILTER VELTA_CONTENT_FILES EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/Content/Game/")
file(GLOB_RECURSE VELTA_GAME_CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Content/Game/*)

add_executable(VeltaData ${CMAKE_SOURCE_DIR}/Tools/VeltaData/main.cpp)
target_link_libraries(VeltaData PRIVATE VeltaDataLib)

foreach(user TestRuntimeSerialize TestRuntimeMisc TestRuntimeExportGenerated TestClassesPlayer TestToolsVeltaData BenchSerializedFileLoad BenchThreadedLevelLoad
        BenchContentBuild)
  if(TARGET ${user})
    target_link_libraries(${user} PRIVATE VeltaDataLib)
  endif()
endforeach()
# The widget toolkit's tests write their clips as content text.
if(TARGET TestGameWidgetToolkit)
  target_link_libraries(TestGameWidgetToolkit PRIVATE VeltaDataLib yaml-cpp)
endif()
# The cloud tests fill a particle asset from content text.
if(TARGET TestGameClouds)
  target_link_libraries(TestGameClouds PRIVATE VeltaDataLib yaml-cpp)
endif()
if(TARGET TestToolsVeltaData)
  add_dependencies(TestToolsVeltaData VeltaData ${VELTA_GAME_ASSEMBLY_TARGETS})
  target_link_libraries(TestToolsVeltaData PRIVATE yaml-cpp)
  target_compile_definitions(TestToolsVeltaData PRIVATE VELTA_DATA_EXECUTABLE="$<TARGET_FILE:VeltaData>")
endif()

# The content-build benchmark gives the builder a bundle of its own holding the engine's assembly.
if(TARGET BenchContentBuild)
  add_dependencies(BenchContentBuild ManagedVeltaEngine)
  target_compile_definitions(BenchContentBuild PRIVATE VELTA_BENCH_ENGINE_ASSEMBLY="${VELTA_MANAGED_DIR}/VeltaEngine.dll")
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
  DEPENDS VeltaData ${VELTA_MANAGED_DIR}/VeltaEngine.dll ${VELTA_ENGINE_ASSEMBLY_TARGETS} ManagedTweenEngine ManagedSampleScripts
          ${VELTA_GAME_ASSEMBLY_TARGETS} ${VELTA_CONTENT_FILES}
  COMMENT "Writing the sample Data folder"
  VERBATIM)
add_custom_target(VeltaSampleData ALL DEPENDS ${VELTA_SAMPLE_DATA_DIR}/mainData)
add_dependencies(VeltaPlayer VeltaSampleData)
# The dump's tests read that folder; the README's example is built and played by the player.
if(TARGET TestToolsVeltaData)
  add_dependencies(TestToolsVeltaData VeltaSampleData VeltaPlayer)
  target_compile_definitions(TestToolsVeltaData PRIVATE VELTA_PLAYER_PATH="$<TARGET_FILE:VeltaPlayer>"
                             VELTA_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
endif()
# The binding tests' GUI frames draw with the built-in resources of that folder.
if(TARGET TestRuntimeExportGenerated)
  add_dependencies(TestRuntimeExportGenerated VeltaSampleData)
endif()

# The game's Data folder, <build>/Game/Data (a player's data folder is named Data), from
# Content/Game: the same builder, which copies every assembly of <build>/Data/Managed in (the
# game's among them) and takes the first scene's behaviours from the game assembly. It runs after the sample's folder, which replaces
# <build>/Data whole while it builds.
set(VELTA_GAME_DATA_DIR ${CMAKE_BINARY_DIR}/Game/Data)
# Every game assembly's file, so that a change of any of them rebuilds the folder.
set(velta_game_assembly_files)
foreach(assembly ${VELTA_GAME_ASSEMBLIES})
  list(APPEND velta_game_assembly_files ${VELTA_MANAGED_DIR}/${assembly}.dll)
endforeach()
add_custom_command(
  OUTPUT ${VELTA_GAME_DATA_DIR}/mainData
  COMMAND ${VELTA_DATA_ENV} $<TARGET_FILE:VeltaData> build --content ${CMAKE_SOURCE_DIR}/Content/Game ${VELTA_GAME_DATA_DIR}
  DEPENDS VeltaData ${velta_game_assembly_files} ${VELTA_ENGINE_ASSEMBLY_TARGETS} ManagedTweenEngine ${VELTA_GAME_ASSEMBLY_TARGETS}
          ${VELTA_GAME_CONTENT_FILES}
  COMMENT "Writing the game's Data folder"
  VERBATIM)
add_custom_target(VeltaGameData ALL DEPENDS ${VELTA_GAME_DATA_DIR}/mainData)
add_dependencies(VeltaGameData VeltaSampleData)

# The game's player tests and their data: cmake/GameTestData.cmake.

# The network tests run the player as a second peer on content text of their own.
if(TARGET TestRuntimeNetwork)
  add_dependencies(TestRuntimeNetwork VeltaPlayer VeltaData ${VELTA_ENGINE_ASSEMBLY_TARGETS})
  target_compile_definitions(TestRuntimeNetwork PRIVATE
    VELTA_PLAYER_PATH="$<TARGET_FILE:VeltaPlayer>"
    VELTA_DATA_EXECUTABLE="$<TARGET_FILE:VeltaData>")
endif()
