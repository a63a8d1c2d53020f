# Our bitmap reader against QImage's on the same file. Not a test: run it by hand.
add_executable(bench_reader ${CMAKE_CURRENT_LIST_DIR}/bench_reader.cpp)
target_link_libraries(bench_reader PRIVATE jogak_bench_support jogak_devsupport jogak_pictures Qt6::Core Qt6::Gui)
