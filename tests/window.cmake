# The game in a real window under Xvfb, clicked through with real mouse events.
# Skipped (exit code 77) where Xvfb or xdotool is missing.
# window_play_sound_in_slices makes the sounds without a worker, as where there are no threads.
if(SDL2_FOUND)
  add_test(NAME window_play COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window_test.sh $<TARGET_FILE:toon-merge>)
  add_test(NAME window_play_sound_in_slices
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window_test.sh $<TARGET_FILE:toon-merge> --sound-in-slices)
else()
  foreach(name window_play window_play_sound_in_slices)
    add_test(NAME ${name} COMMAND bash -c "echo 'window test skipped: built without SDL2'; exit 77")
  endforeach()
endif()
set_tests_properties(window_play window_play_sound_in_slices PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 90)

# A window smaller than the smallest readable one is refused, with a message saying why.
add_test(NAME play_window_too_small
  COMMAND sh -c "\"$1\" play --window 320x480 --exit-after-first-frame; echo \"exit $?\"" sh $<TARGET_FILE:toon-merge>)
set_tests_properties(play_window_too_small PROPERTIES LABELS window
  PASS_REGULAR_EXPRESSION "--window wants WIDTHxHEIGHT, at least 360x640 \\(smaller, the numbers on the toons cannot be read\\)[^\n]*'320x480'\nexit 2")
