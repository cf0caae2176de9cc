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
  set_tests_properties(${name} PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 90)
endforeach()

# A window smaller than the smallest readable one is refused, with a message saying why.
add_test(NAME play_window_too_small
  COMMAND sh -c "\"$1\" play --window 320x480 --exit-after-first-frame; echo \"exit $?\"" sh $<TARGET_FILE:toon-merge>)
set_tests_properties(play_window_too_small PROPERTIES LABELS window
  PASS_REGULAR_EXPRESSION "--window wants WIDTHxHEIGHT, at least 360x640 \\(smaller, the numbers on the toons cannot be read\\)[^\n]*'320x480'\n\\(toon-merge play --help for the options\\)\nexit 2")

# The SDL backend's own pieces that need no display: the frame put into a window's surface,
# the keys and gamepads.
if(SDL2_FOUND)
  add_executable(tests_sdl ${CMAKE_SOURCE_DIR}/tests/sdl/window_surface_test.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/backends/sdl/window_surface.cpp
    ${CMAKE_SOURCE_DIR}/tests/sdl/sdl_keys_test.cpp ${CMAKE_SOURCE_DIR}/src/platform/backends/sdl/sdl_keys.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/input_events.cpp)
  target_include_directories(tests_sdl PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(tests_sdl PRIVATE PkgConfig::SDL2 GTest::gtest GTest::gtest_main)
  target_compile_options(tests_sdl PRIVATE ${TOON_WARNINGS})
  gtest_discover_tests(tests_sdl NO_PRETTY_VALUES PROPERTIES LABELS sdl DISCOVERY_TIMEOUT 60)
endif()

if(TOON_SANITIZE AND SDL2_FOUND)
  # Mesa's software OpenGL driver is unloaded at exit and leaves memory only it pointed at,
  # in frames of no module a suppression could name: the OpenGL runs look for no leaks.
  set_property(TEST window_play_accelerated window_play_accelerated_swap APPEND PROPERTY ENVIRONMENT
    ASAN_OPTIONS=detect_leaks=0)
endif()
