# The game played in a real X window: play.sh starts an Xvfb of its own, drives the game
# with xdotool and checks screenshots. Not run under the sanitizers: the build it plays is
# the ordinary one.
add_test(NAME real_window_play COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/realwindow/play.sh $<TARGET_FILE:jogak>)
set_tests_properties(real_window_play PROPERTIES LABELS "xvfb;nosan" TIMEOUT 180)
