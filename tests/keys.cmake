jogak_game_test(keys test_keys.cpp)
