jogak_game_test(real_window test_real_window.cpp XVFB)
