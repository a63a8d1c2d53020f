jogak_game_test(startup test_startup.cpp)
