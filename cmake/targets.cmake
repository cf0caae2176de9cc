# The game's libraries, one per layer of the include order (tests/include_order.sh), each
# linked to the one below it only:
#
#   platform < render < game_state < game (board, save, player_tools, scores) < shell < ads
#   < content < app
#
# so that a call upward fails to link: in the tests of the lower layer, which link only their
# layer and those below, and in tests/layers.cmake's check of every layer. board, save,
# player_tools and scores make one library: the board controller, GameManager, spans them and
# its parts call each other.
#
# Included by CMakeLists.txt and by cmake/web.cmake, which first define toon_font and set
#   TOON_TARGET_WARNINGS    the warnings of our own code for this compiler
#   TOON_PLATFORM_BACKENDS  the backends the platform layer is built with
# The web build (EMSCRIPTEN) leaves out the PNG files, the drawing's helper threads and, of
# the app layer, all but the game as shown, what a screen reader is told and the dumps of
# the page's test hook.

# toon_layer(NAME BELOW SOURCES...): the library toon_NAME over the library BELOW.
function(toon_layer name below)
  add_library(toon_${name} STATIC ${ARGN})
  target_link_libraries(toon_${name} PUBLIC ${below})
  target_compile_options(toon_${name} PRIVATE ${TOON_TARGET_WARNINGS})
endfunction()

file(GLOB TOON_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
add_library(toon_platform STATIC ${TOON_PLATFORM_SOURCES} ${TOON_PLATFORM_BACKENDS})
target_include_directories(toon_platform PUBLIC src)
target_compile_options(toon_platform PRIVATE ${TOON_TARGET_WARNINGS})

# Software drawing that knows nothing of the game: canvas, text, PNG, renderer, painter.
file(GLOB TOON_RENDER_SOURCES CONFIGURE_DEPENDS src/render/*.cpp)
if(EMSCRIPTEN)
  list(REMOVE_ITEM TOON_RENDER_SOURCES ${CMAKE_SOURCE_DIR}/src/render/png.cpp ${CMAKE_SOURCE_DIR}/src/render/helpers.cpp)
endif()
toon_layer(render "toon_platform;toon_font" ${TOON_RENDER_SOURCES})
target_include_directories(toon_render SYSTEM PRIVATE ${STB_INCLUDE_DIR})

file(GLOB TOON_GAME_STATE_SOURCES CONFIGURE_DEPENDS src/game_state/*.cpp)
toon_layer(game_state toon_render ${TOON_GAME_STATE_SOURCES})

file(GLOB TOON_GAME_SOURCES CONFIGURE_DEPENDS
  src/board/*.cpp src/save/*.cpp src/player_tools/*.cpp src/scores/*.cpp)
toon_layer(game toon_game_state ${TOON_GAME_SOURCES})

file(GLOB TOON_SHELL_SOURCES CONFIGURE_DEPENDS src/shell/*.cpp)
toon_layer(shell toon_game ${TOON_SHELL_SOURCES})

file(GLOB TOON_ADS_SOURCES CONFIGURE_DEPENDS src/ads/*.cpp)
toon_layer(ads toon_shell ${TOON_ADS_SOURCES})

file(GLOB TOON_CONTENT_SOURCES CONFIGURE_DEPENDS src/content/*.cpp)
toon_layer(content toon_ads ${TOON_CONTENT_SOURCES})

# The app's parts below its commands: the game as shown, the rules watched, the simulator,
# the bot, the monkey and the option reader (the commands themselves are the program's).
if(EMSCRIPTEN)
  toon_layer(app toon_content
    src/app/shown/shown_game.cpp src/app/watch/targets.cpp src/app/watch/probes.cpp src/app/watch/named_targets.cpp
    src/app/watch/announcer.cpp src/app/sim/dump.cpp src/app/sim/shell_dump.cpp)
else()
  file(GLOB TOON_APP_LIBRARY_SOURCES CONFIGURE_DEPENDS
    src/app/shown/*.cpp src/app/watch/*.cpp src/app/sim/*.cpp src/app/bot/*.cpp src/app/monkey/*.cpp
    src/app/options/*.cpp)
  toon_layer(app toon_content ${TOON_APP_LIBRARY_SOURCES})
  target_link_libraries(toon_app PUBLIC CLI11::CLI11)
endif()

# Every layer's library in the include order, lowest first.
set(TOON_LAYERS toon_platform toon_render toon_game_state toon_game toon_shell toon_ads toon_content toon_app)
