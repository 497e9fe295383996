# The demo game's data files exist only when the data tool is built.
if(TARGET test_demo AND TARGET tassel-lcf)
  target_compile_definitions(test_demo PRIVATE TASSEL_DEMO_DATA=1)
endif()
