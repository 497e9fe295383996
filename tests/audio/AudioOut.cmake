# Runs tassel headless for 120 frames on a copy of the demo game with --audio-out and
# checks the WAVE file: 44.1 kHz 16-bit stereo, as long as the run's virtual time.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/game)
file(COPY ${DEMO}/ DESTINATION ${WORK}/game)
execute_process(COMMAND ${TASSEL} --headless --game ${WORK}/game --no-package-check --seed 1 --frames 120
                --audio-out ${WORK}/run.wav RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tassel exited with ${rc}")
endif()
file(READ ${WORK}/run.wav header LIMIT 44 HEX)
# RIFF....WAVEfmt , PCM, 2 channels, 44100 Hz, 176400 bytes/s, 4-byte frames, 16 bits, data
if(NOT header MATCHES "^52494646........57415645666d7420100000000100020044ac000010b102000400100064617461")
  message(FATAL_ERROR "not a 16-bit stereo 44.1 kHz WAVE file: ${header}")
endif()
file(SIZE ${WORK}/run.wav size)
# At least the 120 frames (two seconds) of the run.
if(size LESS 352844)
  message(FATAL_ERROR "the WAVE file holds less than two seconds: ${size} bytes")
endif()
execute_process(COMMAND ${TASSEL} --audio-out ${WORK}/x.wav --game ${WORK}/game RESULT_VARIABLE rc)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "--audio-out without --headless should be refused, exit status ${rc}")
endif()
