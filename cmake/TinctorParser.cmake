# The Tinctor scanner and grammar, generated at build time into the engine library.
# bison -Wall with -Werror: any conflict in the grammar fails the build.
find_package(FLEX REQUIRED)
find_package(BISON REQUIRED)

set(TINCTOR_LIBRARY_DIR ${CMAKE_SOURCE_DIR}/External/tinctor/Library)
set(TINCTOR_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated/tinctor)
file(MAKE_DIRECTORY ${TINCTOR_GENERATED_DIR})

bison_target(TinctorGrammar ${TINCTOR_LIBRARY_DIR}/Grammar.y ${TINCTOR_GENERATED_DIR}/TinctorGrammar.cpp
  DEFINES_FILE ${TINCTOR_GENERATED_DIR}/TinctorGrammar.hpp
  COMPILE_FLAGS "-Wall -Werror")
flex_target(TinctorLexer ${TINCTOR_LIBRARY_DIR}/Lexer.l ${TINCTOR_GENERATED_DIR}/TinctorLexer.cpp)
add_flex_bison_dependency(TinctorLexer TinctorGrammar)

target_sources(VeltaEngine PRIVATE ${BISON_TinctorGrammar_OUTPUTS} ${FLEX_TinctorLexer_OUTPUTS})
# Public so that the scanner tests can name the tokens.
target_include_directories(VeltaEngine PUBLIC ${TINCTOR_GENERATED_DIR})
# Generated code: its own warnings are not ours to fix.
set_source_files_properties(${BISON_TinctorGrammar_OUTPUTS} ${FLEX_TinctorLexer_OUTPUTS}
  PROPERTIES COMPILE_OPTIONS "-w")
