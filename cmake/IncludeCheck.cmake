# Checks that code compiles on its own includes, for builds that compile in unity batches (where a
# file can lean on what an earlier file of its batch included).
#
# Headers: with PAPERLARK_HEADER_CHECK, every header of the tree is compiled alone, each in a source
# of its own that includes only it (target paperlark_header_check, part of the whole build); without
# it, the headers PAPERLARK_ALONE_SOURCES names, but for those whose own source is compiled alone too
# and includes its header first (that compile already shows the header stands on its own includes).
# Parsing is all such a compile is for, so it runs as a parse only (cmake/syntax-only), without
# sanitizers.
#
# Sources: PAPERLARK_ALONE_SOURCES lists sources (paths from the source root) compiled once more
# outside their batch; scripts/test names the sources and headers changed since the base it checks formatting
# against, so each new or changed file is compiled alone once before it lands (a whole-tree header
# check costs about as much as the rest of the sanitizer build).

option(PAPERLARK_HEADER_CHECK "Compile every header on its own" OFF)
set(PAPERLARK_ALONE_SOURCES "" CACHE STRING "Sources compiled outside their unity batch")

# Called by paperlark_unity for each target it batches. The sources stay in their batches; a check
# target (<target>_alone) compiles each once more on its own, with the target's definitions, include
# folders and libraries, as a parse only (cmake/syntax-only): whether it compiles on its own includes
# is all it is for, and an instrumented, optimised compile of each file cost several times as much.
function(paperlark_compile_alone target)
  if(NOT PAPERLARK_ALONE_SOURCES)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(alone "")
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    if(relative IN_LIST PAPERLARK_ALONE_SOURCES)
      list(APPEND alone ${path})
    endif()
  endforeach()
  if(NOT alone)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY PAPERLARK_COMPILED_ALONE ${alone})
  add_library(${target}_alone OBJECT ${alone})
  set_target_properties(${target}_alone PROPERTIES UNITY_BUILD OFF
    CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/syntax-only)
  target_compile_definitions(${target}_alone PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  target_include_directories(${target}_alone PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  target_compile_options(${target}_alone PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS> -O0 -g0
    -fno-sanitize=all)
  target_link_libraries(${target}_alone PRIVATE $<TARGET_PROPERTY:${target},LINK_LIBRARIES>)
endfunction()

# paperlark_header_check(TARGETS...): one object library whose sources each include one header of
# the tree; it takes the include folders and definitions of all the given targets.
function(paperlark_header_check)
  if(PAPERLARK_HEADER_CHECK)
    file(GLOB_RECURSE headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*.h)
    list(FILTER headers EXCLUDE REGEX "^(build|run|\\.cache)/")
  else()
    paperlark_alone_headers(headers)
  endif()
  if(NOT headers)
    return()
  endif()
  set(dir ${PROJECT_BINARY_DIR}/header-check)
  set(sources "")
  foreach(header IN LISTS headers)
    string(MAKE_C_IDENTIFIER ${header} name)
    set(source ${dir}/${name}.cpp)
    set(text "#include \"${header}\"\n")
    if(EXISTS ${source})
      file(READ ${source} old)
    else()
      set(old "")
    endif()
    if(NOT old STREQUAL text)
      file(WRITE ${source} "${text}")
    endif()
    list(APPEND sources ${source})
  endforeach()
  add_library(paperlark_header_check OBJECT ${sources})
  set_target_properties(paperlark_header_check PROPERTIES
    CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/syntax-only)
  target_compile_options(paperlark_header_check PRIVATE ${PAPERLARK_WARNINGS} -O0 -g0 -fno-sanitize=all)
  target_link_libraries(paperlark_header_check PRIVATE ${ARGN})
endfunction()

# The headers of PAPERLARK_ALONE_SOURCES that still exist, but for those whose own source (foo.cpp
# beside foo.h) is compiled alone and includes its header before anything else.
function(paperlark_alone_headers out)
  get_property(compiled GLOBAL PROPERTY PAPERLARK_COMPILED_ALONE)
  set(headers "")
  foreach(path IN LISTS PAPERLARK_ALONE_SOURCES)
    if(NOT path MATCHES "\\.h$" OR NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
      continue()
    endif()
    string(REGEX REPLACE "\\.h$" ".cpp" source ${PROJECT_SOURCE_DIR}/${path})
    if(source IN_LIST compiled)
      file(STRINGS ${source} first REGEX "^#include" LIMIT_COUNT 1)
      if(first STREQUAL "#include \"${path}\"")
        continue()
      endif()
    endif()
    list(APPEND headers ${path})
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()
