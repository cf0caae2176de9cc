# The game in a real window under Xvfb, clicked through with real mouse events.
# Skipped (exit code 77) where Xvfb or xdotool is missing.
#   window_play                   the renderer the game chooses
#   window_play_sound_in_slices   the sounds made without a worker, as where there are no threads
#   window_play_software          the window's picture checked against the game's frame
#   window_play_accelerated       the same with OpenGL (here drawn in software: presents copy parts)
#   window_play_accelerated_swap  the same with OpenGL through EGL (presents swap)
set(TOON_WINDOW_TESTS
  "window_play||"
  "window_play_sound_in_slices||--sound-in-slices"
  "window_play_software||--renderer software --check-window"
  "window_play_accelerated||--renderer accelerated --check-window"
  "window_play_accelerated_swap|SDL_VIDEO_X11_FORCE_EGL=1|--renderer accelerated --check-window")
foreach(entry ${TOON_WINDOW_TESTS})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 environment)
  list(GET fields 2 options)
  separate_arguments(options UNIX_COMMAND "${options}")
  if(SDL2_FOUND)
    add_test(NAME ${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window_test.sh $<TARGET_FILE:toon-merge> ${options})
    if(environment)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT ${environment})
    endif()
  else()
    add_test(NAME ${name} COMMAND bash -c "echo 'window test skipped: built without SDL2'; exit 77")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 60)
endforeach()
if(TOON_SANITIZE AND SDL2_FOUND)
  # Mesa's software OpenGL driver is unloaded at exit and leaves memory only it pointed at,
  # in frames of no module a suppression could name: the OpenGL runs look for no leaks.
  set_property(TEST window_play_accelerated window_play_accelerated_swap APPEND PROPERTY ENVIRONMENT
    ASAN_OPTIONS=detect_leaks=0)
endif()
