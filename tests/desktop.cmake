# The game on the player's desktop: pictures from the command line and drops, Qt's own
# translations, assistive technology and the double-click, offscreen.
jogak_game_test(desktop test_desktop.cpp)
# The double-click as the X server pairs the presses.
jogak_game_test(desktop_window test_desktop_window.cpp XVFB)
# The game on a desktop with a window manager and an accessibility bus: a picture on the
# command line, the screen reader's names and press action, an XDND drop, the Korean error
# report centred by its frame. Not under the sanitizers: it runs the ordinary build.
add_test(NAME desktop_real_window COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/realwindow/desktop.sh $<TARGET_FILE:jogak>)
set_tests_properties(desktop_real_window PROPERTIES LABELS "xvfb;nosan" TIMEOUT 180)
