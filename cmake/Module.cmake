# Helpers shared by the module folders.

set(PAPERLARK_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# paperlark_library(NAME SOURCES... [DEPS targets...])
# A static library whose headers are included as "<module folder>/<file>.h" from the source root.
function(paperlark_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_compile_options(${name} PRIVATE ${PAPERLARK_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# paperlark_test(NAME SOURCES... [DEPS targets...])
# One GoogleTest executable per area, registered with CTest.
function(paperlark_test name)
  if(NOT PAPERLARK_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${PAPERLARK_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "PAPERLARK_SOURCE_DIR=${PROJECT_SOURCE_DIR};PAPERLARK_BUILD_DIR=${PROJECT_BINARY_DIR}")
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
