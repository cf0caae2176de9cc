# The floor page (web/floor/), put together in ${CMAKE_BINARY_DIR}/floor: the least page that
# draws a full canvas from C++ every frame, linked as the game is (TOON_WEB_LINK_OPTIONS), for
# web/phone_bench.mjs to measure the game against.
set(TOON_FLOOR ${CMAKE_BINARY_DIR}/floor)
add_executable(toon-floor ${CMAKE_SOURCE_DIR}/web/floor/floor.cpp)
set_target_properties(toon-floor PROPERTIES OUTPUT_NAME floor-module RUNTIME_OUTPUT_DIRECTORY ${TOON_FLOOR})
target_compile_options(toon-floor PRIVATE ${TOON_WEB_WARNINGS})
target_link_options(toon-floor PRIVATE ${TOON_WEB_LINK_OPTIONS})
add_custom_command(TARGET toon-floor POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/floor/index.html ${CMAKE_SOURCE_DIR}/web/floor/floor.js
          ${TOON_FLOOR})
# The page's files are copied when the module is linked: a change to them links it again.
set_property(TARGET toon-floor APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/floor/index.html
  ${CMAKE_SOURCE_DIR}/web/floor/floor.js)
