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
endif()
