# picture-probe: reads one picture file as the game does; for people and for the tests.
# A developer tool, never installed.
add_executable(picture-probe ${CMAKE_CURRENT_LIST_DIR}/picture_probe.cpp)
target_link_libraries(picture-probe PRIVATE jogak_pictures jogak_board Qt6::Core Qt6::Gui)
