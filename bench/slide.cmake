# A tile's slide and the corner tile's vanishing at the real pace: duration, painted steps
# and CPU. Not a test: run it by hand or through bench/run_all.sh.
add_executable(bench_slide ${CMAKE_CURRENT_LIST_DIR}/bench_slide.cpp)
target_link_libraries(bench_slide PRIVATE jogak_bench_support jogak_test_support)
