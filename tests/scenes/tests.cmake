# The field's scenario tests play the demo game, built with the data tool.
if(TARGET test_scenes AND TARGET demo_game)
  target_compile_definitions(test_scenes PRIVATE TASSEL_DEMO_DATA=1)
  add_dependencies(test_scenes demo_game)
endif()
