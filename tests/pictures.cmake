# The picture reader, and the probe tool end to end (the test runs the built probe).
add_executable(test_pictures ${CMAKE_CURRENT_LIST_DIR}/test_pictures.cpp)
target_link_libraries(test_pictures PRIVATE jogak_devsupport jogak_pictures Qt6::Test)
target_compile_definitions(test_pictures PRIVATE PICTURE_PROBE_PATH="$<TARGET_FILE:picture-probe>")
add_dependencies(test_pictures picture-probe)
add_test(NAME pictures COMMAND test_pictures)
set_tests_properties(pictures PROPERTIES ENVIRONMENT "${JOGAK_TEST_ENV}")
