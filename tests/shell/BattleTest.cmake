# Battle tests from the command line: each troop of a game fights the game's test
# party headless with an input that keeps choosing Attack (Enter every few frames), and
# must end with one result line and exit status 0.
#   -DTASSEL=... -DGAME=... -DWORK=... -DTROOPS="1;2;3" [-DRESULTS="victory|defeat"]
#   [-DPOSITIONAL=ON: the authoring tool's form "BattleTest HideTitle Window TROOP 0 0 0"]
file(MAKE_DIRECTORY ${WORK})
set(script "")
foreach(frame RANGE 20 20000 6)
  string(APPEND script "${frame} tap Enter\n")
endforeach()
file(WRITE ${WORK}/attack.txt "${script}")
if(NOT RESULTS)
  set(RESULTS "victory|defeat|escape")
endif()
foreach(troop ${TROOPS})
  if(POSITIONAL)
    set(battle BattleTest HideTitle Window ${troop} 0 0 0)
  else()
    set(battle --battle-test ${troop})
  endif()
  execute_process(
    COMMAND ${TASSEL} --headless --no-package-check --seed 1 --game ${GAME} --input ${WORK}/attack.txt
      --frames 60000 ${battle}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "troop ${troop}: exit status ${rc}\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "^battle ended: (${RESULTS}) after [0-9]+ frames\n$")
    message(FATAL_ERROR "troop ${troop}: unexpected output '${out}'")
  endif()
  message(STATUS "troop ${troop}: ${out}")
endforeach()
