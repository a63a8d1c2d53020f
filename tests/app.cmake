jogak_game_test(app test_app.cpp)
target_link_libraries(test_app PRIVATE jogak_app)
target_compile_definitions(test_app PRIVATE JOGAK_EXPECTED_VERSION="${PROJECT_VERSION}")
