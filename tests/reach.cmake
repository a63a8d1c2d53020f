# The window on a small screen away from the desktop's corner (offscreen, configured).
jogak_game_test(reach test_reach.cpp)
set_tests_properties(reach PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/data/screen_at_offset.json")
# The game's real-window checks again on a small X screen of its own.
add_test(NAME real_window_small_screen
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/realwindow/own_screen.sh 640x480 $<TARGET_FILE:test_real_window>)
set_tests_properties(real_window_small_screen PROPERTIES LABELS xvfb)
