# Start-up check of the shared asset package: without it (and without FullPackageFlag) the
# game plays with stand-ins, or, with --strict-assets, the program ends with the message;
# with TASSEL_PACKAGE_PATH or FullPackageFlag=1 it runs either way.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/game ${WORK}/full ${WORK}/package ${WORK}/config ${WORK}/data ${WORK}/sysdata)
# Both games are the demo without its own settings file.
foreach(game game full)
  file(COPY ${DEMO}/ DESTINATION ${WORK}/${game} PATTERN Tassel.ini EXCLUDE)
endforeach()
file(WRITE ${WORK}/full/Tassel.ini "[Tassel]\nFullPackageFlag=1\n")
set(ENV{XDG_CONFIG_HOME} ${WORK}/config)
set(ENV{XDG_DATA_HOME} ${WORK}/data)
set(ENV{XDG_DATA_DIRS} ${WORK}/sysdata)
unset(ENV{TASSEL_PACKAGE_PATH})
function(run_tassel game expect_rc expect_text)
  execute_process(COMMAND ${TASSEL} --headless --game ${WORK}/${game} --frames 5 ${ARGN}
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL ${expect_rc})
    message(FATAL_ERROR "${game}: exit ${rc}, expected ${expect_rc}: ${err}")
  endif()
  if(expect_text AND NOT err MATCHES "${expect_text}")
    message(FATAL_ERROR "${game}: expected '${expect_text}' in: ${err}")
  endif()
endfunction()
# Without the package the game plays with stand-ins; --strict-assets brings the stop back.
run_tassel(game 0 "")
run_tassel(game 1 "Storyloom: RunTime Package not found. Install Zeduvir.exe" --strict-assets)
run_tassel(game 0 "" --strict-assets --no-package-check)
run_tassel(full 0 "" --strict-assets)
set(ENV{TASSEL_PACKAGE_PATH} ${WORK}/package)
run_tassel(game 0 "" --strict-assets)
set(ENV{TASSEL_PACKAGE_PATH} ${WORK}/no-such-folder)
run_tassel(game 1 "RunTime Package not found" --strict-assets)
