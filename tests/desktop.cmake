# The game on the player's desktop: pictures from the command line and drops, Qt's own
# translations, assistive technology and the double-click, offscreen.
jogak_game_test(desktop test_desktop.cpp)
