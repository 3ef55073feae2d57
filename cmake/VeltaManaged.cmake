# C# assemblies, compiled with mcs. Every assembly is built with -debug so that managed stack
# traces carry file and line.
find_program(VELTA_MCS mcs REQUIRED)

# velta_managed_assembly(<target> OUTPUT <dll path> SOURCES <dir or files...>
#                        [REFERENCES <dll paths...>] [DEPENDS <targets...>]
#                        [EXCLUDE <dirs...>])
# Files below an EXCLUDE directory are left out of the sources' directories.
function(velta_managed_assembly target)
  cmake_parse_arguments(ARG "" "OUTPUT" "SOURCES;REFERENCES;DEPENDS;EXCLUDE" ${ARGN})
  set(files)
  foreach(src ${ARG_SOURCES})
    if(IS_DIRECTORY ${src})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${src}/*.cs)
      list(APPEND files ${found})
    else()
      list(APPEND files ${src})
    endif()
  endforeach()
  foreach(excluded ${ARG_EXCLUDE})
    list(FILTER files EXCLUDE REGEX "^${excluded}/")
  endforeach()
  list(SORT files)
  set(refs)
  foreach(ref ${ARG_REFERENCES})
    list(APPEND refs -r:${ref})
  endforeach()
  get_filename_component(outdir ${ARG_OUTPUT} DIRECTORY)
  # The debug symbols are an output too: later rules copy them beside the assembly.
  add_custom_command(
    OUTPUT ${ARG_OUTPUT} ${ARG_OUTPUT}.mdb
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
    COMMAND ${VELTA_MCS} -debug -nologo -warnaserror+ -target:library -unsafe -langversion:7
            -out:${ARG_OUTPUT} ${refs} ${files}
    DEPENDS ${files} ${ARG_REFERENCES} ${ARG_DEPENDS}
    COMMENT "Compiling managed assembly ${target}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${ARG_OUTPUT})
endfunction()

set(VELTA_MANAGED_DIR ${CMAKE_BINARY_DIR}/Data/Managed)

# The engine's managed API: assembly index 0 of every player.
velta_managed_assembly(ManagedVeltaEngine
  OUTPUT ${VELTA_MANAGED_DIR}/VeltaEngine.dll
  SOURCES ${CMAKE_SOURCE_DIR}/Managed/VeltaEngine)

# The assemblies every player loads besides the game's, in load order after the engine API.
set(VELTA_ENGINE_ASSEMBLIES VeltaEngine)
set(VELTA_ENGINE_ASSEMBLY_TARGETS ManagedVeltaEngine)

# The script dialect: its runtime library, then the dialect's runtime helpers built on it.
velta_managed_assembly(ManagedDialectRuntime
  OUTPUT ${VELTA_MANAGED_DIR}/DialectRuntime.dll
  SOURCES ${CMAKE_SOURCE_DIR}/Managed/DialectRuntime)
velta_managed_assembly(ManagedVeltaScriptLang
  OUTPUT ${VELTA_MANAGED_DIR}/VeltaScript.Lang.dll
  SOURCES ${CMAKE_SOURCE_DIR}/Managed/VeltaScriptLang
  REFERENCES ${VELTA_MANAGED_DIR}/DialectRuntime.dll
  DEPENDS ManagedDialectRuntime)
list(APPEND VELTA_ENGINE_ASSEMBLIES DialectRuntime VeltaScript.Lang)
list(APPEND VELTA_ENGINE_ASSEMBLY_TARGETS ManagedDialectRuntime ManagedVeltaScriptLang)

# The sample game's script assembly (entry 2 of the sample's assembly names).
velta_managed_assembly(ManagedSampleScripts
  OUTPUT ${VELTA_MANAGED_DIR}/SampleScripts.dll
  SOURCES ${CMAKE_SOURCE_DIR}/Content/Scripts/SampleScripts
  REFERENCES ${VELTA_MANAGED_DIR}/VeltaEngine.dll
  DEPENDS ManagedVeltaEngine)

# The tween engine: a script assembly of the game, loaded from entry 2 of the assembly names on.
velta_managed_assembly(ManagedTweenEngine
  OUTPUT ${VELTA_MANAGED_DIR}/TweenEngine.dll
  SOURCES ${CMAKE_SOURCE_DIR}/Managed/TweenEngine
  REFERENCES ${VELTA_MANAGED_DIR}/VeltaEngine.dll
  DEPENDS ManagedVeltaEngine)

# The game's script assemblies, without cycles: the native plug-in bindings at the bottom, the
# widget toolkit above the tween engine, then one game assembly for the areas that call each
# other (game state, front end, effects and the game's own interface scripts). A folder that has
# no scripts yet is left out.
function(velta_game_sources out)
  set(dirs)
  foreach(area ${ARGN})
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/Managed/Game/${area})
      list(APPEND dirs ${CMAKE_SOURCE_DIR}/Managed/Game/${area})
    endif()
  endforeach()
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

velta_game_sources(plugin_dirs Plugins)
velta_managed_assembly(ManagedGamePlugins
  OUTPUT ${VELTA_MANAGED_DIR}/GamePlugins.dll
  SOURCES ${plugin_dirs}
  REFERENCES ${VELTA_MANAGED_DIR}/VeltaEngine.dll
  DEPENDS ManagedVeltaEngine)
velta_game_sources(toolkit_dirs WidgetToolkit)
# The game's own interface and scene scripts sit beside the toolkit they build on, but they read
# the game's shared state, so they compile into the game assembly.
set(VELTA_GAME_SCRIPTS_DIR ${CMAKE_SOURCE_DIR}/Managed/Game/WidgetToolkit/GameScripts)
velta_managed_assembly(ManagedWidgetToolkit
  OUTPUT ${VELTA_MANAGED_DIR}/WidgetToolkit.dll
  SOURCES ${toolkit_dirs}
  EXCLUDE ${VELTA_GAME_SCRIPTS_DIR}
  REFERENCES ${VELTA_MANAGED_DIR}/VeltaEngine.dll ${VELTA_MANAGED_DIR}/TweenEngine.dll
  DEPENDS ManagedVeltaEngine ManagedTweenEngine)
velta_game_sources(game_dirs GameState FrontEnd Effects Interface)
if(IS_DIRECTORY ${VELTA_GAME_SCRIPTS_DIR})
  list(APPEND game_dirs ${VELTA_GAME_SCRIPTS_DIR})
endif()
velta_managed_assembly(ManagedGame
  OUTPUT ${VELTA_MANAGED_DIR}/Game.dll
  SOURCES ${game_dirs}
  REFERENCES ${VELTA_MANAGED_DIR}/VeltaEngine.dll ${VELTA_MANAGED_DIR}/DialectRuntime.dll
             ${VELTA_MANAGED_DIR}/VeltaScript.Lang.dll ${VELTA_MANAGED_DIR}/TweenEngine.dll
             ${VELTA_MANAGED_DIR}/GamePlugins.dll ${VELTA_MANAGED_DIR}/WidgetToolkit.dll
  DEPENDS ManagedVeltaEngine ${VELTA_ENGINE_ASSEMBLY_TARGETS} ManagedTweenEngine ManagedGamePlugins ManagedWidgetToolkit)
# Cloud rendering is an assembly of its own above the engine API: nothing else of the game calls
# into it, and it calls nothing of the game.
velta_game_sources(cloud_dirs Clouds)
velta_managed_assembly(ManagedClouds
  OUTPUT ${VELTA_MANAGED_DIR}/Clouds.dll
  SOURCES ${cloud_dirs}
  REFERENCES ${VELTA_MANAGED_DIR}/VeltaEngine.dll
  DEPENDS ManagedVeltaEngine)
# The game's assemblies in load order, after the engine's and the tween engine.
set(VELTA_GAME_ASSEMBLIES GamePlugins WidgetToolkit Game Clouds)
set(VELTA_GAME_ASSEMBLY_TARGETS ManagedGamePlugins ManagedWidgetToolkit ManagedGame ManagedClouds)
