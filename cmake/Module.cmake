# Helpers shared by the module folders.

set(PAPERLARK_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
# CI turns warnings into errors (scripts/test does when CI=true); local builds keep them as warnings.
option(PAPERLARK_WERROR "Treat compiler warnings as errors" OFF)
if(PAPERLARK_WERROR)
  list(APPEND PAPERLARK_WARNINGS -Werror)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/IncludeCheck.cmake)

# Unity builds compile each batch of 16 sources of a library or test as one file, so the big headers are
# parsed and their templates instantiated once per batch instead of once per file. File-local names must
# therefore not clash within a target. Whether each file compiles on its own includes is checked apart
# (IncludeCheck.cmake): the sanitizer build compiles every header alone and the changed sources outside
# their batches.
option(PAPERLARK_UNITY "Compile libraries and tests in unity batches" ON)
set(PAPERLARK_UNITY_BATCH 16 CACHE STRING "Sources a unity batch holds")
function(paperlark_unity target)
  if(PAPERLARK_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${PAPERLARK_UNITY_BATCH})
    # GCC takes a source included into a batch for a header and warns about test fixtures from an
    # anonymous namespace; that warning is meant for headers, and the sanitizer build keeps it.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    paperlark_compile_alone(${target})
  endif()
endfunction()

# paperlark_library(NAME SOURCES... [DEPS targets...])
# A static library whose headers are included as "<module folder>/<file>.h" from the source root.
function(paperlark_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_compile_options(${name} PRIVATE ${PAPERLARK_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  paperlark_unity(${name})
endfunction()

# Test programs' own code is compiled unoptimised (after the build type's flags, so it wins): each test
# runs a few calls of it, the libraries under test keep the build type's optimisation, and optimising
# the test sources took about half of their compile time.
set(PAPERLARK_TEST_CODE_OPTIONS "-O0" CACHE STRING "Compile options added to test programs' own sources")

# paperlark_test(NAME SOURCES... [DEPS targets...])
# One GoogleTest executable per area, registered with CTest.
function(paperlark_test name)
  if(NOT PAPERLARK_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${PAPERLARK_WARNINGS} ${PAPERLARK_TEST_CODE_OPTIONS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  paperlark_unity(${name})
  set(environment "PAPERLARK_SOURCE_DIR=${PROJECT_SOURCE_DIR};PAPERLARK_BUILD_DIR=${PROJECT_BINARY_DIR}")
  if(PAPERLARK_TESTS_PER_PROCESS GREATER 0)
    paperlark_add_test_shards(${name} "${environment}" ${ARG_SOURCES})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()

# Each test in a process of its own (0, the default: ctest names every test) costs a process start per
# test, which under the sanitizers is most of a run's time (mapping and relocating the instrumented
# program, the leak check at exit). PAPERLARK_TESTS_PER_PROCESS=N instead runs a test program in shards
# of about N tests (GoogleTest's GTEST_TOTAL_SHARDS/GTEST_SHARD_INDEX), named <program>.shard<i>; a
# failing shard's output names the failing tests. The count of tests is read from the sources' TEST
# macros, so it is a guide for the number of shards, not an exact figure.
set(PAPERLARK_TESTS_PER_PROCESS 0 CACHE STRING "Tests a test process runs (0: one process per test)")
function(paperlark_add_test_shards name environment)
  set(count 0)
  foreach(source IN LISTS ARGN)
    file(STRINGS ${source} macros REGEX "^[ \t]*(TEST|TEST_F|TEST_P)\\(")
    list(LENGTH macros found)
    math(EXPR count "${count} + ${found}")
  endforeach()
  math(EXPR shards "(${count} + ${PAPERLARK_TESTS_PER_PROCESS} - 1) / ${PAPERLARK_TESTS_PER_PROCESS}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${name}.shard${index} COMMAND ${name})
    set_tests_properties(${name}.shard${index} PROPERTIES
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# paperlark_module(NAME [DEPS targets...] [TEST_DEPS targets...])
# The usual module folder: every .cpp beside the CMakeLists.txt makes library NAME, every .cpp in tests/
# makes the test executable NAME_tests. Folders that need more call the two functions above.
function(paperlark_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  paperlark_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    paperlark_test(${name}_tests SOURCES ${tests} DEPS ${name} ${ARG_TEST_DEPS})
  endif()
endfunction()

# paperlark_write_link_file(FILE)
# Writes, for scripts/check-layers, one line per target made here: name, source folder (tests, testing
# and program folders named as such), then each directly linked library as name=folder ("-" for
# libraries from outside the tree).
function(paperlark_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    paperlark_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(paperlark_target_folder target out)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
  get_target_property(type ${target} TYPE)
  if(target MATCHES "_tests$")
    set(folder ${folder}/tests)
  elseif(target MATCHES "_testing$" AND NOT folder MATCHES "/testing$")
    set(folder ${folder}/testing)
  elseif(type STREQUAL "EXECUTABLE")
    get_target_property(sources ${target} SOURCES)
    list(GET sources 0 first)
    get_filename_component(sub ${first} DIRECTORY)
    if(sub AND NOT IS_ABSOLUTE ${sub})
      set(folder ${folder}/${sub})
    endif()
  endif()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

function(paperlark_write_link_file file)
  paperlark_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(text "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
      continue()  # the include checks' object libraries are no layer
    endif()
    paperlark_target_folder(${target} folder)
    string(APPEND text "${target}\t${folder}")
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(libs)
      foreach(lib IN LISTS libs)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        if(lib MATCHES "^\\$<|^-")
          continue()
        endif()
        set(dep_folder "-")
        if(TARGET ${lib})
          get_target_property(imported ${lib} IMPORTED)
          if(NOT imported)
            paperlark_target_folder(${lib} dep_folder)
          endif()
        endif()
        string(APPEND text "\t${lib}=${dep_folder}")
      endforeach()
    endif()
    string(APPEND text "\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
