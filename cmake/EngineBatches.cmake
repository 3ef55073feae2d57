# velta_batched_sources(<out-var> <batch folder> <size> <solitary list file> <sources...>): the
# sources grouped into compilation units of <size> files each, written as <batch folder>/Batch<N>.cpp
# (each includes its sources by full path, so __FILE__ and the reports keep the source's own path).
# Parsing the engine's headers once per batch instead of once per source takes its build from
# about 12 to about 5 CPU-minutes; the test executables batch theirs the same way
# (cmake/VeltaTargets.cmake). A source named in the list file (one path below the repository
# root a line, # for comments), or one with compile options of its own, stays a unit by itself.
function(velta_batched_sources out folder size list_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} solitary REGEX "^[^#]")
  list(TRANSFORM solitary PREPEND ${CMAKE_SOURCE_DIR}/)
  set(result)
  set(batch)
  set(count 0)
  set(index 0)
  foreach(source ${ARGN})
    get_source_file_property(options ${source} COMPILE_OPTIONS)
    if(source IN_LIST solitary OR options)
      list(APPEND result ${source})
      continue()
    endif()
    string(APPEND batch "#include \"${source}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL size)
      file(GENERATE OUTPUT ${folder}/Batch${index}.cpp CONTENT "${batch}")
      list(APPEND result ${folder}/Batch${index}.cpp)
      set(batch)
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  if(count GREATER 0)
    file(GENERATE OUTPUT ${folder}/Batch${index}.cpp CONTENT "${batch}")
    list(APPEND result ${folder}/Batch${index}.cpp)
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
