# Test helpers. Every CTest test carries a label naming its subsystem, so that
# `ctest -L audio` runs one subsystem's tests.
find_package(GTest REQUIRED)
include(GoogleTest)

set(TASSEL_TEST_DEFINITIONS
  TASSEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  TASSEL_BINARY_DIR="${CMAKE_BINARY_DIR}"
  TASSEL_CORPUS_DIR="${TASSEL_CORPUS_DIR}")

# One GoogleTest program per subsystem from tests/<sub>/*.cpp, labelled <sub>.
function(tassel_add_test_dir sub)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${sub}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${sub})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE ${TASSEL_TEST_DEFINITIONS})
  gtest_discover_tests(${target} PROPERTIES LABELS ${sub} DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# Tests this configuration leaves out for lack of a tool or an option, each with the
# reason; the configure step lists them at its end (scripts/setup.sh shows it).
function(tassel_left_out tests reason)
  set_property(GLOBAL APPEND PROPERTY TASSEL_LEFT_OUT "${tests}: ${reason}")
endfunction()

function(tassel_report_left_out)
  get_property(left_out GLOBAL PROPERTY TASSEL_LEFT_OUT)
  if(NOT left_out)
    message(STATUS "Tests left out: none")
    return()
  endif()
  message(STATUS "Tests left out:")
  foreach(line ${left_out})
    message(STATUS "  ${line}")
  endforeach()
endfunction()

# A command-line test of one of the programs, labelled with its subsystem.
function(tassel_add_command_test name label)
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS ${label})
endfunction()
