# One benchmark program for a moment: every case once with a short time, on a fresh temporary
# folder that must be empty again when the program ends, and the program must end with 0.
# Arguments: BENCH, SCRATCH, ARGS (extra arguments, ;-separated), DISPLAY_RUN (a command that
# gives the program a virtual display, when it has window cases).
# Mesa and D-Bus, which SDL loads for X11, leak at exit, so leak detection is off under a display.
# The sound server's client keeps a folder of its own in the temporary folder, so window cases
# play to SDL's silent device, as the robot does.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(env "TMPDIR=${SCRATCH}")
if(DISPLAY_RUN)
  list(APPEND env "ASAN_OPTIONS=detect_leaks=0" "SDL_AUDIODRIVER=dummy")
endif()
execute_process(
  COMMAND ${DISPLAY_RUN} ${CMAKE_COMMAND} -E env ${env}
    "${BENCH}" --benchmark_min_time=0.01 ${ARGS}
  RESULT_VARIABLE result
  TIMEOUT 600)
file(GLOB left LIST_DIRECTORIES true "${SCRATCH}/*" "${SCRATCH}/.*")
file(REMOVE_RECURSE "${SCRATCH}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${BENCH} ended with ${result}")
endif()
if(left)
  message(FATAL_ERROR "${BENCH} left in its temporary folder: ${left}")
endif()
