jogak_game_test(real_window test_real_window.cpp XVFB)
# The board build's painting order is the toolkit's, whatever the platform: checked offscreen too.
add_test(NAME real_window_build_offscreen COMMAND test_real_window aBuildShowsItsTilesOneAtATime)
set_tests_properties(real_window_build_offscreen PROPERTIES ENVIRONMENT "${JOGAK_TEST_ENV}")
