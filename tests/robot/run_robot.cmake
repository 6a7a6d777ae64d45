# The player robot: the game plays SCRIPT in its window on a virtual X display, on its own data
# folder and its own loopback services, in real time. Screenshots of every step stay in SHOTS,
# and one contact sheet of them in SHEET, whether the run passed or not. Mesa and D-Bus, which
# SDL loads for X11, leak at exit, so leak detection is off. The machine may have no sound
# card: SDL's silent driver stands in, so the mixer still plays.
# Arguments: GAME, SCRIPT, SHOTS, SHEET, CONTACT_SHEET (scripts/contact_sheet.py), DATA_DIR;
# optionally FROM (a data folder another script left, copied first: the character it made) and
# SEED_TOOL with SEED (a seed file the tool sets that character's documents from).
file(REMOVE_RECURSE "${DATA_DIR}" "${SHOTS}")
file(REMOVE "${SHEET}")
file(MAKE_DIRECTORY "${SHOTS}")
if(FROM)
  if(NOT IS_DIRECTORY "${FROM}")
    message(FATAL_ERROR "the data folder ${FROM} is missing: its script has not run")
  endif()
  file(COPY "${FROM}/" DESTINATION "${DATA_DIR}")
else()
  file(MAKE_DIRECTORY "${DATA_DIR}")
endif()
if(SEED)
  execute_process(COMMAND "${SEED_TOOL}" "${DATA_DIR}" "${SEED}" RESULT_VARIABLE seeded)
  if(NOT seeded EQUAL 0)
    message(FATAL_ERROR "the data folder could not be seeded from ${SEED} (${seeded})")
  endif()
endif()
execute_process(
  COMMAND xvfb-run -a -s "-screen 0 1920x1080x24"
    ${CMAKE_COMMAND} -E env "KV_DATA_DIR=${DATA_DIR}" "ASAN_OPTIONS=detect_leaks=0" "SDL_AUDIODRIVER=dummy"
    "${GAME}" --robot "${SCRIPT}" --robot-shots "${SHOTS}"
  RESULT_VARIABLE result
  TIMEOUT 1200)
get_filename_component(title "${SCRIPT}" NAME)
execute_process(COMMAND "${CONTACT_SHEET}" "${SHOTS}" "${SHEET}" "${title}" RESULT_VARIABLE sheet)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the player robot failed (${result}); its screenshots are in ${SHOTS}, their sheet ${SHEET}")
endif()
if(NOT sheet EQUAL 0)
  message(FATAL_ERROR "the player robot passed but made no contact sheet of ${SHOTS} (${sheet})")
endif()
message(STATUS "the player robot passed; its screenshots are in ${SHOTS}, their sheet ${SHEET}")
