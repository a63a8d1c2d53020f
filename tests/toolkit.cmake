add_executable(test_toolkit test_toolkit.cpp)
target_link_libraries(test_toolkit PRIVATE jogak_toolkit Qt6::Test)
add_test(NAME toolkit COMMAND test_toolkit)
set_tests_properties(toolkit PROPERTIES ENVIRONMENT "${JOGAK_TEST_ENV}")
