jogak_game_test(app test_app.cpp)
target_link_libraries(test_app PRIVATE jogak_app)
target_compile_definitions(test_app PRIVATE JOGAK_EXPECTED_VERSION="${PROJECT_VERSION}")

# The window on X as the desktop reads it. Not under the sanitizers: it runs the ordinary build.
add_test(NAME window_identity COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window_identity.sh $<TARGET_FILE:jogak>)
set_tests_properties(window_identity PROPERTIES LABELS "xvfb;nosan" TIMEOUT 120)
