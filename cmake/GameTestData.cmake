# The game's test data, built once by the build and read by every test process: the game's content
# with the test stages (Tests/Game/<Area>/Stages/*.yaml, listed after the game's levels) in
# <build>/Tests/GameData/Stages/Data, and one such folder per probe script beside it
# (<build>/Tests/GameData/<ProbeClass>/Data), the probe's object appended to the scene it watches.
# A test asks for its probe by the same four facts (Tests/TestSupport/GameProbeData.h) and fails
# when the table below does not hold them.
if(NOT VELTA_BUILD_TESTS)
  return()
endif()

set(VELTA_GAME_TEST_DATA_ROOT ${CMAKE_BINARY_DIR}/Tests/GameData)
file(GLOB VELTA_GAME_STAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Tests/Game/*/Stages/*.yaml)
add_executable(GameTestContent ${CMAKE_SOURCE_DIR}/Tests/TestSupport/GameTestContent.cpp)

# Each writer holds the whole game's content (about 0.8 GB, twice that under the sanitizers): one a
# core ran a machine with many cores and 24 GB out of memory. The writers share a pool sized by the
# machine's memory, leaving room for the compiles beside them.
cmake_host_system_information(RESULT velta_memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
if(VELTA_SANITIZE)
  math(EXPR velta_game_data_jobs "${velta_memory_mb} / 3072")
else()
  math(EXPR velta_game_data_jobs "${velta_memory_mb} / 1536")
endif()
if(velta_game_data_jobs LESS 1)
  set(velta_game_data_jobs 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS velta_game_data=${velta_game_data_jobs})

set(velta_game_test_data_outputs)
set(velta_game_stage_arguments)
foreach(stage ${VELTA_GAME_STAGES})
  list(APPEND velta_game_stage_arguments --stage ${stage})
endforeach()

# VELTA_GAME_TEST_DATA_FROM names the test data folder (<build>/Tests/GameData) of a plain build of
# the same tree; the sets are then linked from there, not written again. CI's sanitizer build
# takes them from its plain build: the instrumented data tool writes the same bytes about five
# times slower, once per set, while the game's own Data, which this build still writes with it,
# keeps the tool under the sanitizers over the whole content.
set(VELTA_GAME_TEST_DATA_FROM "" CACHE PATH "A plain build's Tests/GameData to link the game's test data sets from")

# velta_game_test_data(NAME [PROBE SOURCE ASSEMBLY SCENE] [ERASE FROM UNTIL]): ERASE takes the
# project settings' text from FROM up to UNTIL out (a variant of the game's settings).
macro(velta_game_test_data name)
  cmake_parse_arguments(data "" "" "PROBE;ERASE" ${ARGN})
  set(dir ${VELTA_GAME_TEST_DATA_ROOT}/${name})
  if(VELTA_GAME_TEST_DATA_FROM)
    if(NOT EXISTS ${VELTA_GAME_TEST_DATA_FROM}/${name}/Data/mainData)
      message(FATAL_ERROR "VELTA_GAME_TEST_DATA_FROM has no data set ${name} (${VELTA_GAME_TEST_DATA_FROM}/${name}/Data)")
    endif()
    add_custom_command(
      OUTPUT ${dir}/Data/mainData
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${dir}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTA_GAME_TEST_DATA_ROOT}
      COMMAND ${CMAKE_COMMAND} -E create_symlink ${VELTA_GAME_TEST_DATA_FROM}/${name} ${dir}
      DEPENDS ${VELTA_GAME_TEST_DATA_FROM}/${name}/Data/mainData
      COMMENT "Linking the game's test data ${name} from ${VELTA_GAME_TEST_DATA_FROM}"
      VERBATIM)
  else()
    set(extra)
    set(extra_depends)
    if(data_PROBE)
      list(GET data_PROBE 0 source)
      list(GET data_PROBE 1 assembly)
      list(GET data_PROBE 2 scene)
      get_filename_component(class ${source} NAME_WE)
      list(APPEND extra --probe ${source} ${assembly} ${scene} ${class})
      list(APPEND extra_depends ${CMAKE_SOURCE_DIR}/${source})
    endif()
    if(data_ERASE)
      list(APPEND extra --erase-settings ${data_ERASE})
    endif()
    add_custom_command(
      OUTPUT ${dir}/Data/mainData
      COMMAND $<TARGET_FILE:GameTestContent> ${CMAKE_SOURCE_DIR}/Content/Game ${dir}/Content ${velta_game_stage_arguments} ${extra}
      COMMAND ${VELTA_DATA_ENV} $<TARGET_FILE:VeltaData> build --content ${dir}/Content ${dir}/Data
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      DEPENDS GameTestContent VeltaData VeltaGameData ${velta_game_assembly_files} ${VELTA_GAME_CONTENT_FILES} ${VELTA_GAME_STAGES}
              ${extra_depends}
      COMMENT "Writing the game's test data ${name}"
      JOB_POOL velta_game_data
      VERBATIM)
  endif()
  list(APPEND velta_game_test_data_outputs ${dir}/Data/mainData)
endmacro()

velta_game_test_data(Stages)
foreach(probe
    "Tests/Game/Effects/Probes/HelperSceneProbe.cs GameProbes HelpersTest"
    "Tests/Game/Effects/Probes/ScreenTransitionProbe.cs GameProbes ScreenTransitionTest"
    "Tests/Game/FrontEnd/Probes/AddByNameProbe.cs FrontEndProbes Launch"
    "Tests/Game/SecondLaunch/Probes/ChoicesProbe.cs ChoicesProbes Launch"
    "Tests/Game/FrontEnd/Probes/FlowProbe.cs FrontEndProbes Launch"
    "Tests/Game/FirstLaunch/Probes/DemoProbe.cs FirstLaunchProbes Launch"
    "Tests/Game/Hud/Probes/HudProbe.cs HudProbes Level"
    "Tests/Game/FrontEnd/Probes/IntroProbe.cs FrontEndProbes SceneTransitionTest"
    "Tests/Game/LevelFlow/Probes/LevelFlowProbe.cs LevelFlowProbes Level"
    "Tests/Game/FrontEnd/Probes/SplashProbe.cs FrontEndProbes Launch"
    "Tests/Game/Walk/Probes/WalkProbe.cs WalkProbes Launch"
    "Tests/Game/GameState/Probes/GlobalsProbe.cs GameProbes Launch"
    "Tests/Game/GameState/Probes/LevelPlayProbe.cs GameProbes Level"
    "Tests/Game/TrickPad/Probes/TrickPadProbe.cs PadProbes Level"
    "Tests/Game/Menu/Probes/MenuProbe.cs FrontEndProbes Menu"
    "Tests/Game/Panels/Probes/PanelsProbe.cs PanelsProbes InfoPanels"
    "Tests/Game/Panels/Probes/PauseProbe.cs PauseProbes Level"
    "Tests/Game/Whole/Probes/RideProbe.cs RideProbes Launch"
    "Tests/Game/RandomInput/Probes/RandomInputProbe.cs RandomInputProbes Launch"
    "Tests/Game/Window/Probes/WindowLaunchProbe.cs WindowProbes Launch"
    "Tests/Game/WidgetToolkit/Probes/AutoRotationProbe.cs GameProbes ToolkitTest"
    "Tests/Game/WidgetToolkit/Probes/BakedFontProbe.cs GameProbes ToolkitTest"
    "Tests/Game/WidgetToolkit/Probes/ControlsSceneProbe.cs GameProbes ToolkitControlsTest"
    "Tests/Game/WidgetToolkit/Probes/DragScrollProbe.cs GameProbes ToolkitDragTest"
    "Tests/Game/WidgetToolkit/Probes/LayoutWriteProbe.cs GameProbes ToolkitTest"
    "Tests/Game/WidgetToolkit/Probes/TextInputProbe.cs GameProbes ToolkitEventsTest"
    "Tests/Game/WidgetToolkit/Probes/UIEventProbe.cs GameProbes ToolkitEventsTest")
  separate_arguments(probe)
  list(GET probe 0 source)
  get_filename_component(class ${source} NAME_WE)
  velta_game_test_data(${class} PROBE ${probe})
endforeach()
# The splash's probe on a project with three quality levels only (Minimal, Low, Simple).
velta_game_test_data(SplashProbeThreeQualities
  PROBE Tests/Game/FrontEnd/Probes/SplashProbe.cs FrontEndProbes Launch
  ERASE "      - {name: Medium" "- ResourceManager:")
add_custom_target(VeltaGameTestData ALL DEPENDS ${velta_game_test_data_outputs})

# Every game test executable (one per folder Tests/Game/<Area>) reads the game's Data, its test
# data and the stages' level list.
file(GLOB game_test_area_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/Tests/Game/*)
foreach(area_dir ${game_test_area_dirs})
  get_filename_component(area ${area_dir} NAME)
  if(IS_DIRECTORY ${area_dir} AND TARGET TestGame${area})
    add_dependencies(TestGame${area} VeltaPlayer VeltaData VeltaGameData VeltaGameTestData)
    target_compile_definitions(TestGame${area} PRIVATE
      VELTA_PLAYER_PATH="$<TARGET_FILE:VeltaPlayer>"
      VELTA_DATA_EXECUTABLE="$<TARGET_FILE:VeltaData>"
      VELTA_GAME_CONTENT_DIR="${CMAKE_SOURCE_DIR}/Content/Game"
      VELTA_GAME_DATA_DIR="${VELTA_GAME_DATA_DIR}"
      VELTA_GAME_TEST_DATA_ROOT="${VELTA_GAME_TEST_DATA_ROOT}"
      VELTA_GAME_STAGE_DATA_DIR="${VELTA_GAME_TEST_DATA_ROOT}/Stages/Data"
      VELTA_GAME_STAGE_SETTINGS="${VELTA_GAME_TEST_DATA_ROOT}/Stages/Content/ProjectSettings.yaml")
  endif()
endforeach()
