# Start-up time and memory of the game against a bare Qt window. Not a test: run
# bench/bench_startup.sh (or bench/run_all.sh).
add_executable(bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
target_link_libraries(bare_window PRIVATE Qt6::Widgets)

# The probe that starts both programs and watches for their first frame talks to the X
# server through libxcb, which Qt's xcb platform needs anyway.
find_path(JOGAK_XCB_INCLUDE_DIR xcb/xcb.h)
find_library(JOGAK_XCB_LIBRARY xcb)
if(JOGAK_XCB_INCLUDE_DIR AND JOGAK_XCB_LIBRARY)
  add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp)
  target_include_directories(bench_startup PRIVATE ${JOGAK_XCB_INCLUDE_DIR})
  target_link_libraries(bench_startup PRIVATE jogak_bench_support ${JOGAK_XCB_LIBRARY})
else()
  message(STATUS "libxcb not found: bench_startup is not built")
endif()
