# The application shell's tests. TestClassesShell runs the shell in its own process, so it is built
# with the shell's sources (all of Classes but main); TestClassesPlayer runs the built player as a
# child process and gets its path.
file(GLOB VELTA_SHELL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Classes/*.cpp)
list(REMOVE_ITEM VELTA_SHELL_SOURCES ${CMAKE_SOURCE_DIR}/Classes/main.cpp)
if(TARGET TestClassesShell)
  target_sources(TestClassesShell PRIVATE ${VELTA_SHELL_SOURCES})
endif()
if(TARGET TestClassesPlayer)
  # The first scene's scripts of the runs that drive Application and the native plug-ins from a
  # script.
  velta_managed_assembly(ManagedPlayerProbes
    OUTPUT ${CMAKE_BINARY_DIR}/Tests/PlayerProbes/PlayerProbes.dll
    SOURCES ${CMAKE_SOURCE_DIR}/Tests/Classes/Player/Managed
    REFERENCES ${VELTA_MANAGED_DIR}/VeltaEngine.dll ${VELTA_MANAGED_DIR}/GamePlugins.dll
    DEPENDS ManagedVeltaEngine ManagedGamePlugins)
  add_dependencies(TestClassesPlayer VeltaPlayer ManagedSampleScripts ManagedPlayerProbes ManagedGamePlugins ${VELTA_ENGINE_ASSEMBLY_TARGETS})
  target_compile_definitions(TestClassesPlayer PRIVATE VELTA_PLAYER_PROBES_PATH="${CMAKE_BINARY_DIR}/Tests/PlayerProbes/PlayerProbes.dll")
  target_compile_definitions(TestClassesPlayer PRIVATE VELTA_PLAYER_PATH="$<TARGET_FILE:VeltaPlayer>"
                             VELTA_MANAGED_PATH="${VELTA_MANAGED_DIR}" VELTA_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
endif()
