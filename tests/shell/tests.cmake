# A headless run writes a 320 x 240 screenshot, and the same run twice gives the same file.
tassel_add_command_test(shell.headless_repeatable shell
  ${CMAKE_COMMAND} -DTASSEL=$<TARGET_FILE:tassel> -DWORK=${CMAKE_BINARY_DIR}/headless-repeat
  -DDEMO=${CMAKE_BINARY_DIR}/games/demo
  -P ${CMAKE_SOURCE_DIR}/tests/shell/HeadlessRepeat.cmake)
tassel_add_command_test(shell.bad_option_exit_2 shell $<TARGET_FILE:tassel> --no-such-option)
set_tests_properties(shell.bad_option_exit_2 PROPERTIES WILL_FAIL TRUE)

# The window back end opens a real window and presents frames under a virtual X server.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  tassel_add_command_test(shell.window_under_xvfb shell
    ${XVFB_RUN} -a -s "-screen 0 800x600x24" $<TARGET_FILE:tassel> --window --no-package-check
    --game ${CMAKE_BINARY_DIR}/games/demo --frames 90 --screenshot ${CMAKE_BINARY_DIR}/window-run.png)
  set_tests_properties(shell.window_under_xvfb PROPERTIES
    # The system's display libraries (D-Bus) keep allocations until exit; our leaks are checked elsewhere.
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0" TIMEOUT 120
    RESOURCE_LOCK xvfb)
else()
  tassel_left_out(shell.window_under_xvfb "xvfb-run not found (package xvfb)")
endif()

tassel_add_command_test(shell.package_check shell
  ${CMAKE_COMMAND} -DTASSEL=$<TARGET_FILE:tassel> -DWORK=${CMAKE_BINARY_DIR}/package-check
  -DDEMO=${CMAKE_BINARY_DIR}/games/demo
  -P ${CMAKE_SOURCE_DIR}/tests/shell/PackageCheck.cmake)

# Every troop of the demo game ends in victory or defeat within a few thousand frames.
tassel_add_command_test(shell.battle_test_demo shell
  ${CMAKE_COMMAND} -DTASSEL=$<TARGET_FILE:tassel> -DWORK=${CMAKE_BINARY_DIR}/battle-test-demo
  -DGAME=${CMAKE_BINARY_DIR}/games/demo "-DTROOPS=1\\;2\\;3\\;4\\;5" "-DRESULTS=victory|defeat"
  -P ${CMAKE_SOURCE_DIR}/tests/shell/BattleTest.cmake)
# The positional form of the authoring tool runs the same battle.
tassel_add_command_test(shell.battle_test_positional shell
  ${CMAKE_COMMAND} -DTASSEL=$<TARGET_FILE:tassel> -DWORK=${CMAKE_BINARY_DIR}/battle-test-positional
  -DGAME=${CMAKE_BINARY_DIR}/games/demo -DTROOPS=2 -DPOSITIONAL=ON "-DRESULTS=victory|defeat"
  -P ${CMAKE_SOURCE_DIR}/tests/shell/BattleTest.cmake)
# A battle-test argument that is not an integer is an error.
tassel_add_command_test(shell.battle_test_bad_argument shell
  $<TARGET_FILE:tassel> --headless --no-package-check --game ${CMAKE_BINARY_DIR}/games/demo --frames 30
  BattleTest HideTitle Window one 0 0 0)
set_tests_properties(shell.battle_test_bad_argument PROPERTIES WILL_FAIL TRUE)

# Troops of the real games (no pictures: stand-ins and warnings) run to their end; circus 96
# and offwide 7 and 8 with their pages (speeches at the start, monsters shown at HP
# thresholds, turn pages that change the background and the monsters).
# (Troops separated by commas: a list inside the entry would be split with it.)
foreach(entry "circus:2,9,96" "dicehero:1" "molochcity:1" "offwide:1,3,7,8" "ten:3,42")
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 corpus_game)
  list(GET parts 1 corpus_troops)
  string(REPLACE "," "\\;" corpus_troops "${corpus_troops}")
  if(EXISTS ${TASSEL_CORPUS_DIR}/${corpus_game}/Tassel.ldb)
    tassel_add_command_test(shell.battle_test_corpus_${corpus_game} shell
      ${CMAKE_COMMAND} -DTASSEL=$<TARGET_FILE:tassel> -DWORK=${CMAKE_BINARY_DIR}/battle-test-${corpus_game}
      -DGAME=${TASSEL_CORPUS_DIR}/${corpus_game} "-DTROOPS=${corpus_troops}"
      -P ${CMAKE_SOURCE_DIR}/tests/shell/BattleTest.cmake)
  endif()
endforeach()
