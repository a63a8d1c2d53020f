# The solver: the fifty fifteen-puzzle positions solved shortest, a hint's decision time and
# the pattern tables. Not a test: run it by hand or through bench/run_all.sh, with the list of
# positions kept beside the repository.
add_executable(bench_solver ${CMAKE_CURRENT_LIST_DIR}/bench_solver.cpp)
target_link_libraries(bench_solver PRIVATE jogak_bench_support jogak_board)
