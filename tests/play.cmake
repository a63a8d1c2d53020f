jogak_game_test(play test_play.cpp)
