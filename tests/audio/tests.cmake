# A headless run writes what it played as a WAVE file with --audio-out.
tassel_add_command_test(audio.headless_audio_out audio
  ${CMAKE_COMMAND} -DTASSEL=$<TARGET_FILE:tassel> -DWORK=${CMAKE_BINARY_DIR}/audio-out
  -DDEMO=${CMAKE_BINARY_DIR}/games/demo -P ${CMAKE_SOURCE_DIR}/tests/audio/AudioOut.cmake)
