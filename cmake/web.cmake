# The web build (emcmake cmake, see scripts/web.sh): the game as WebAssembly for a browser,
# with its page, manifest, icons and service worker, put together in ${CMAKE_BINARY_DIR}/site.
# No SDL, tests or benchmarks, nor the simulator's script runner and the bot: only the game,
# the web backend and the dump the page's test hook shows.

set(CMAKE_EXECUTABLE_SUFFIX ".js")
# -O2: -Oz saves a tenth of the download and runs the drawing nearly twice as slow.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
# Emscripten's libc++ has only <experimental/coroutine> (platform/coro.h picks it), and
# clang does not know GCC's own warning names.
set(TOON_WEB_WARNINGS ${TOON_WARNINGS} -Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option)

# A browser runs the module on one thread (threads need cross-origin isolation, which plain
# static hosts lack): the helpers of the drawing and the sound worker are not built at all.
add_compile_definitions(TOON_NO_THREADS)

# The stb headers and the font are the host's: Emscripten's sysroot has neither.
find_path(STB_INCLUDE_DIR stb_truetype.h PATHS /usr/include PATH_SUFFIXES stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(TOON_FONT_FILE DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(TOON_PYFTSUBSET pyftsubset NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(TOON_NODE node NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# Every text of the game is Latin-1: the font keeps those glyphs only, half of the download
# otherwise. The outlines and their spacing are the whole font's, so text draws the same.
set(TOON_FONT_SUBSET ${CMAKE_BINARY_DIR}/generated/font-latin1.ttf)
set(TOON_FONT_CPP ${CMAKE_BINARY_DIR}/generated/font_data.cpp)
add_custom_command(OUTPUT ${TOON_FONT_SUBSET}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${TOON_PYFTSUBSET} ${TOON_FONT_FILE} --unicodes=U+0020-007E,U+00A0-00FF --notdef-outline
          --output-file=${TOON_FONT_SUBSET}
  DEPENDS ${TOON_FONT_FILE})
add_custom_command(OUTPUT ${TOON_FONT_CPP}
  COMMAND ${CMAKE_COMMAND} -DIN=${TOON_FONT_SUBSET} -DOUT=${TOON_FONT_CPP} -DSYMBOL=toon_font_data
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
  DEPENDS ${TOON_FONT_SUBSET} ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake)
add_library(toon_font STATIC ${TOON_FONT_CPP})

# The libraries of the layers, as the desktop build defines them (cmake/targets.cmake), with
# the web backend and no helper threads nor PNG files (the page has no file system).
set(TOON_TARGET_WARNINGS ${TOON_WEB_WARNINGS})
file(GLOB TOON_PLATFORM_BACKENDS CONFIGURE_DEPENDS src/platform/backends/web/*.cpp)
include(${CMAKE_SOURCE_DIR}/cmake/targets.cmake)

# What runs the game rather than drawing it (its rules and scenes, the engine's scene tree and
# scripts, the store, the test hook's dumps) is compiled for size: a frame's time goes to the
# drawing (render/, the pictures of content/art*, the frame painter and the page), which
# keeps -O2. That takes 13 KB (gzip) off the download, and the pixels are the same.
file(GLOB_RECURSE TOON_WEB_SMALL_SOURCES CONFIGURE_DEPENDS
  src/game_state/*.cpp src/board/*.cpp src/save/*.cpp src/player_tools/*.cpp src/scores/*.cpp src/shell/*.cpp
  src/ads/*.cpp)
file(GLOB TOON_WEB_SMALL_PLATFORM CONFIGURE_DEPENDS src/platform/*.cpp)
list(APPEND TOON_WEB_SMALL_SOURCES ${TOON_WEB_SMALL_PLATFORM}
  src/content/scenes.cpp src/content/scene_widgets.cpp src/content/splash_scene.cpp src/content/main_menu_scene.cpp
  src/content/play_scene.cpp src/content/play_scene_shell.cpp src/content/play_scene_tools.cpp
  src/app/watch/targets.cpp src/app/watch/probes.cpp src/app/watch/named_targets.cpp src/app/watch/announcer.cpp
  src/app/sim/dump.cpp src/app/sim/shell_dump.cpp)
set_source_files_properties(${TOON_WEB_SMALL_SOURCES} PROPERTIES COMPILE_OPTIONS -Os)

# The module the page loads: toon-merge.js and toon-merge.wasm.
add_executable(toon-merge src/app/web/web_main.cpp src/app/web/web_access.cpp)
target_link_libraries(toon-merge PRIVATE toon_app)
target_compile_options(toon-merge PRIVATE ${TOON_WEB_WARNINGS})
# The memory starts small and grows as the game asks (a game uses some 20-30 MiB of it): a
# page's memory never shrinks, and a phone's browser is short of it.
set(TOON_WEB_LINK_OPTIONS -O2 -sENVIRONMENT=web -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=16MB)
target_link_options(toon-merge PRIVATE ${TOON_WEB_LINK_OPTIONS} -sEXPORTED_RUNTIME_METHODS=UTF8ToString)
include(${CMAKE_SOURCE_DIR}/web/floor/floor.cmake)

# Draws the app's icons with the game's own pictures, run under node at build time.
add_executable(toon-merge-icons src/app/web/icons_main.cpp)
target_link_libraries(toon-merge-icons PRIVATE toon_content)
target_include_directories(toon-merge-icons SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_compile_options(toon-merge-icons PRIVATE ${TOON_WEB_WARNINGS})
target_link_options(toon-merge-icons PRIVATE -O2 -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1
  -sALLOW_MEMORY_GROWTH=1)

# The site: the page, the module, the icons, the manifest and the service worker stamped
# with a hash of everything it caches.
set(TOON_SITE ${CMAKE_BINARY_DIR}/site)
file(GLOB TOON_WEB_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/site/*)
add_custom_target(site ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOON_SITE}/icons
  COMMAND ${TOON_NODE} $<TARGET_FILE:toon-merge-icons> ${TOON_SITE}/icons
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web/site -DSITE=${TOON_SITE}
          -DSCREENSHOTS=${CMAKE_SOURCE_DIR}/docs/screenshots -DMODULE_JS=$<TARGET_FILE:toon-merge> -DMODULE_WASM=$<TARGET_FILE_DIR:toon-merge>/toon-merge.wasm
          -P ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake
  DEPENDS toon-merge toon-merge-icons ${TOON_WEB_FILES} ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake
  COMMENT "Putting the site together in ${TOON_SITE}")
