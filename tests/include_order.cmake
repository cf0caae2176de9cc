# The include order of the source folders (platform at the bottom, app at the top), and a
# self-test that a tree breaking it is refused.
add_test(NAME include_order COMMAND bash ${CMAKE_SOURCE_DIR}/tests/include_order.sh ${CMAKE_SOURCE_DIR})
add_test(NAME include_order_self_test COMMAND bash ${CMAKE_SOURCE_DIR}/tests/include_order.sh --self-test)
set_tests_properties(include_order include_order_self_test PROPERTIES LABELS include_order TIMEOUT 60)
