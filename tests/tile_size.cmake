jogak_game_test(tile_size test_tile_size.cpp)
