# The development server (web/serve.mjs) on its own, with node and no browser: only files
# under the site folder, and no request stops it. Skipped (exit code 77) without node.
find_program(TOON_NODE node)
if(TOON_NODE)
  add_test(NAME web_serve COMMAND ${TOON_NODE} --test ${CMAKE_SOURCE_DIR}/web/tests/serve.test.mjs)
else()
  add_test(NAME web_serve COMMAND bash -c "echo 'web_serve skipped: node is not installed (scripts/web.sh installs it)'; exit 77")
endif()
set_tests_properties(web_serve PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 60)
