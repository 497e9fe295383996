# The patch tool's tests: the patch logic (test_patchtool, linked against quillpatch_core
# only), runs of the quillpatch program, and the dialog under a virtual X display.
if(TARGET quillpatch_core)
  tassel_add_test_dir(patchtool quillpatch_core)
  if(TARGET test_patchtool)
    target_compile_definitions(test_patchtool PRIVATE QUILLPATCH_EXE="$<TARGET_FILE:quillpatch>")
    add_dependencies(test_patchtool quillpatch)
  endif()
endif()

# The dialog on a virtual X display (xvfb-run comes with scripts/setup.sh). The tests
# write their screenshots to the build folder.
if(TARGET quillpatch_dialog)
  find_program(XVFB_RUN xvfb-run REQUIRED)
  add_executable(test_patchtool_dialog ${CMAKE_SOURCE_DIR}/tests/patchtool/dialog/QuillpatchDialogTest.cpp)
  target_link_libraries(test_patchtool_dialog PRIVATE quillpatch_dialog GTest::gtest)
  target_include_directories(test_patchtool_dialog PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(test_patchtool_dialog PRIVATE ${TASSEL_TEST_DEFINITIONS})
  set(xvfb ${XVFB_RUN} -a -s "-screen 0 1024x768x24")
  tassel_add_command_test(patchtool_dialog patchtool ${xvfb} $<TARGET_FILE:test_patchtool_dialog>)
  tassel_add_command_test(patchtool_screenshot patchtool ${xvfb} $<TARGET_FILE:quillpatch>
    --screenshot ${CMAKE_BINARY_DIR}/patchtool-screenshot.png)
  # GTK and its libraries keep caches for the whole process; leak checks look at our code only.
  set_tests_properties(patchtool_dialog patchtool_screenshot PROPERTIES RESOURCE_LOCK xvfb TIMEOUT 120
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/patchtool/dialog/lsan.supp")
else()
  tassel_left_out("patchtool_dialog, patchtool_screenshot" "TASSEL_GUI_TOOLS is OFF (the dialog needs GTK 3)")
endif()
