# The blit and tile tests once more per form of the row loop, forced by TASSEL_BLIT (on a
# processor without the form the program falls back to its best one and the start-up
# test says it skipped).
foreach(form plain sse avx2 avx512)
  tassel_add_command_test(graphics.blit_form_${form} graphics
    $<TARGET_FILE:test_graphics> --gtest_filter=GlintRows.*:GlintBoard.*:GlintSheet.*:GlintColorTable.*)
  set_tests_properties(graphics.blit_form_${form} PROPERTIES ENVIRONMENT TASSEL_BLIT=${form})
  if(TARGET test_resources)
    tassel_add_command_test(resources.tiles_form_${form} resources
      $<TARGET_FILE:test_resources> --gtest_filter=ChipSetGraphic.*)
    set_tests_properties(resources.tiles_form_${form} PROPERTIES ENVIRONMENT TASSEL_BLIT=${form})
  endif()
endforeach()
