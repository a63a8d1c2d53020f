# The one C++ style of the tree, checked on every test run. Not under the sanitizers: it
# reads the sources, not a build.
add_test(NAME format_check COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/format_check.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(format_check PROPERTIES LABELS nosan TIMEOUT 120)
