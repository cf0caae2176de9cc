# The game in a real window under Xvfb, clicked through with real mouse events.
# Skipped (exit code 77) where Xvfb or xdotool is missing.
if(SDL2_FOUND)
  add_test(NAME window_play COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window_test.sh $<TARGET_FILE:toon-merge>)
else()
  add_test(NAME window_play COMMAND bash -c "echo 'window test skipped: built without SDL2'; exit 77")
endif()
set_tests_properties(window_play PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 60)
