# The demo game's data files exist only when the data tool is built.
if(TARGET test_database AND TARGET tassel-lcf)
  target_compile_definitions(test_database PRIVATE TASSEL_DEMO_DATA=1)
endif()
