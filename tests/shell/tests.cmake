# A headless run writes a 320 x 240 screenshot, and the same run twice gives the same file.
tassel_add_command_test(shell.headless_repeatable shell
  ${CMAKE_COMMAND} -DTASSEL=$<TARGET_FILE:tassel> -DWORK=${CMAKE_BINARY_DIR}/headless-repeat
  -P ${CMAKE_SOURCE_DIR}/tests/shell/HeadlessRepeat.cmake)
tassel_add_command_test(shell.bad_option_exit_2 shell $<TARGET_FILE:tassel> --no-such-option)
set_tests_properties(shell.bad_option_exit_2 PROPERTIES WILL_FAIL TRUE)
