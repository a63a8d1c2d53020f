# board-solve: the shortest way home for boards read from standard input; for people, the
# tests and the benchmark. A developer tool, never installed. Links the board model alone.
add_executable(board-solve ${CMAKE_CURRENT_LIST_DIR}/board_solve.cpp)
target_link_libraries(board-solve PRIVATE jogak_board)
