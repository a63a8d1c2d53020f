# How the board build's cost grows with the number of tiles. Not a test: run it by hand or
# through bench/run_all.sh.
add_executable(bench_build ${CMAKE_CURRENT_LIST_DIR}/bench_build.cpp)
target_link_libraries(bench_build PRIVATE jogak_bench_support jogak_test_support)
