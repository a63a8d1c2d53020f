# The game on the player's desktop: pictures from the command line and drops, Qt's own
# translations, assistive technology and the double-click, offscreen.
jogak_game_test(desktop test_desktop.cpp)
# The double-click as the X server pairs the presses. The pointer is the screen's own: the
# test has a screen of its own, where no other test's window is in the way of its clicks.
add_executable(test_desktop_window test_desktop_window.cpp)
target_link_libraries(test_desktop_window PRIVATE jogak_test_support)
add_test(NAME desktop_window
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/realwindow/own_screen.sh 1280x1024 $<TARGET_FILE:test_desktop_window>)
set_tests_properties(desktop_window PROPERTIES LABELS xvfb)
# The game on a desktop with a window manager and an accessibility bus: a picture on the
# command line, the screen reader's names and press action, an XDND drop, the Korean error
# report centred by its frame. Not under the sanitizers: it runs the ordinary build.
add_test(NAME desktop_real_window COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/realwindow/desktop.sh $<TARGET_FILE:jogak>)
set_tests_properties(desktop_real_window PROPERTIES LABELS "xvfb;nosan" TIMEOUT 180)
