# The binding tests run the C# fixtures of Tests/Runtime/ExportGenerated/Managed inside the test
# binary, against the engine assembly and the dialect assemblies, from a data folder of their own.
if(TARGET TestRuntimeExportGenerated)
  set(VELTA_BINDING_TEST_DATA ${CMAKE_BINARY_DIR}/Tests/BindingData)
  set(binding_copies)
  foreach(assembly ${VELTA_ENGINE_ASSEMBLIES})
    list(APPEND binding_copies ${VELTA_MANAGED_DIR}/${assembly}.dll ${VELTA_MANAGED_DIR}/${assembly}.dll.mdb)
  endforeach()
  set(binding_outputs)
  foreach(assembly ${VELTA_ENGINE_ASSEMBLIES})
    list(APPEND binding_outputs ${VELTA_BINDING_TEST_DATA}/Managed/${assembly}.dll)
  endforeach()
  add_custom_command(
    OUTPUT ${binding_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTA_BINDING_TEST_DATA}/Managed
    COMMAND ${CMAKE_COMMAND} -E copy ${binding_copies} ${VELTA_BINDING_TEST_DATA}/Managed/
    DEPENDS ${binding_copies} ${VELTA_ENGINE_ASSEMBLY_TARGETS}
    VERBATIM)
  velta_managed_assembly(ManagedBindingTests
    OUTPUT ${VELTA_BINDING_TEST_DATA}/Managed/BindingTests.dll
    SOURCES ${CMAKE_SOURCE_DIR}/Tests/Runtime/ExportGenerated/Managed
    REFERENCES ${binding_outputs})
  add_dependencies(TestRuntimeExportGenerated ManagedBindingTests)
  target_compile_definitions(TestRuntimeExportGenerated PRIVATE
    VELTA_BINDING_TEST_DATA_DIR="${VELTA_BINDING_TEST_DATA}")
endif()
