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
