# The player robot: the game plays SCRIPT in its window on a virtual X display, on a fresh data
# folder and its own loopback services, in real time. Screenshots of every step stay in SHOTS.
# Mesa and D-Bus, which SDL loads for X11, leak at exit, so leak detection is off. The
# machine may have no sound card: SDL's silent driver stands in, so the mixer still plays.
# Arguments: GAME, SCRIPT, SHOTS, DATA_DIR.
file(REMOVE_RECURSE "${DATA_DIR}" "${SHOTS}")
file(MAKE_DIRECTORY "${DATA_DIR}" "${SHOTS}")
execute_process(
  COMMAND xvfb-run -a -s "-screen 0 1920x1080x24"
    ${CMAKE_COMMAND} -E env "KV_DATA_DIR=${DATA_DIR}" "ASAN_OPTIONS=detect_leaks=0" "SDL_AUDIODRIVER=dummy"
    "${GAME}" --robot "${SCRIPT}" --robot-shots "${SHOTS}"
  RESULT_VARIABLE result
  TIMEOUT 1200)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the player robot failed (${result}); its screenshots are in ${SHOTS}")
endif()
message(STATUS "the player robot passed; its screenshots are in ${SHOTS}")
