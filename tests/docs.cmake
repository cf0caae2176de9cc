# Every relative link and picture of the Markdown pages resolves (files and headings), and a
# tree with broken ones is refused.
add_test(NAME markdown_links COMMAND bash ${CMAKE_SOURCE_DIR}/tests/markdown_links.sh ${CMAKE_SOURCE_DIR})
add_test(NAME markdown_links_self_test COMMAND bash ${CMAKE_SOURCE_DIR}/tests/markdown_links.sh --self-test)
set_tests_properties(markdown_links markdown_links_self_test PROPERTIES LABELS docs TIMEOUT 60)
