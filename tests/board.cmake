# The board model's tests link the model alone: no Qt.
add_executable(test_board test_board.cpp)
target_link_libraries(test_board PRIVATE jogak_board)
add_test(NAME board COMMAND test_board)
