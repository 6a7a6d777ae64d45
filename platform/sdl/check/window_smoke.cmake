# The window smoke test: the game runs until it saves a screenshot of frame FRAMES, and the
# picture must show a drawn screen. Two runs:
# 1. SDL's dummy video and audio drivers, no display: the frame loop, software drawing and the
#    SDL2_mixer back end, with leak detection on.
# 2. A virtual X display under xvfb-run with the default renderer; its picture is SHOT. Mesa and
#    D-Bus, which SDL loads for X11, leak at exit, so leak detection is off for that process.
# Arguments: GAME, CHECK, SHOT, DATA_DIR, FRAMES.
get_filename_component(shot_dir "${SHOT}" DIRECTORY)
get_filename_component(shot_name "${SHOT}" NAME_WE)
set(dummy_shot "${shot_dir}/${shot_name}_dummy_drivers.png")

function(run_and_check label shot)
  file(REMOVE_RECURSE "${DATA_DIR}")
  file(MAKE_DIRECTORY "${DATA_DIR}")
  file(REMOVE "${shot}")
  execute_process(
    COMMAND ${ARGN} "${GAME}" --screenshot "${shot}" --frames "${FRAMES}"
    RESULT_VARIABLE game_result
    TIMEOUT 300)
  if(NOT game_result EQUAL 0)
    message(FATAL_ERROR "${label}: the game ended with ${game_result}")
  endif()
  if(NOT EXISTS "${shot}")
    message(FATAL_ERROR "${label}: no screenshot at ${shot}")
  endif()
  execute_process(COMMAND "${CHECK}" "${shot}" RESULT_VARIABLE check_result)
  if(NOT check_result EQUAL 0)
    message(FATAL_ERROR "${label}: screenshot check failed for ${shot}")
  endif()
endfunction()

run_and_check("dummy drivers" "${dummy_shot}"
  ${CMAKE_COMMAND} -E env "KV_DATA_DIR=${DATA_DIR}" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    SDL_RENDER_DRIVER=software)
run_and_check("xvfb-run" "${SHOT}"
  xvfb-run -a -s "-screen 0 1920x1080x24"
    ${CMAKE_COMMAND} -E env "KV_DATA_DIR=${DATA_DIR}" "ASAN_OPTIONS=detect_leaks=0")
