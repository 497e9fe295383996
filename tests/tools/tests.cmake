# The demo game builds to the same bytes every time, and its JSON sources are what the
# data generator makes.
if(TARGET demo-art AND TARGET demo-audio)
  set(demo_lcf "")
  if(TARGET tassel-lcf)
    set(demo_lcf $<TARGET_FILE:tassel-lcf>)
  endif()
  tassel_add_command_test(demo_builds_reproducibly tools ${CMAKE_COMMAND}
    -DART=$<TARGET_FILE:demo-art> -DAUDIO=$<TARGET_FILE:demo-audio> -DLCF=${demo_lcf}
    -DDATA=${CMAKE_SOURCE_DIR}/games/demo/data -DBUILT=${CMAKE_BINARY_DIR}/games/demo
    -DWORK=${CMAKE_BINARY_DIR}/demo-reproducible -P ${CMAKE_SOURCE_DIR}/tests/tools/DemoReproducible.cmake)
endif()

find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  tassel_add_command_test(demo_data_sources_current tools ${CMAKE_COMMAND}
    -DPYTHON=${Python3_EXECUTABLE} -DSOURCE=${CMAKE_SOURCE_DIR} -DWORK=${CMAKE_BINARY_DIR}/demo-data-check
    -P ${CMAKE_SOURCE_DIR}/tests/tools/DemoDataCurrent.cmake)
else()
  tassel_left_out(demo_data_sources_current "python3 not found")
endif()

# The data tool's and the aimless player's tests: a GoogleTest program linking the tools'
# libraries, and command runs of the data tool itself on the fuzzers' seed files.
if(TARGET tassel_lcf_lib)
  add_executable(test_tools ${CMAKE_SOURCE_DIR}/tests/tools/LcfJsonTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/tools/AimlessPlayerTest.cpp)
  target_link_libraries(test_tools PRIVATE tassel_lcf_lib aimless_player_lib GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_tools PRIVATE ${TASSEL_TEST_DEFINITIONS})
  gtest_discover_tests(test_tools PROPERTIES LABELS tools DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  foreach(seed database map maptree)
    tassel_add_command_test(tassel_lcf_check_${seed} tools $<TARGET_FILE:tassel-lcf> check
      ${CMAKE_SOURCE_DIR}/fuzz/seeds/${seed}/seed1)
  endforeach()
endif()
