# The solver links the board model alone, as the model's own tests do: no Qt.
add_executable(test_solver ${CMAKE_CURRENT_LIST_DIR}/test_solver.cpp)
target_link_libraries(test_solver PRIVATE jogak_board)
set_target_properties(test_solver PROPERTIES AUTOMOC OFF)
add_test(NAME solver COMMAND test_solver)
set_tests_properties(solver PROPERTIES TIMEOUT 300)

# The fifteen-puzzle positions of known shortest length, kept beside the repository. All fifty
# in the ordinary build; under the sanitizers, which slow every step tenfold and more, the
# shortest few.
set(_fifteen ${CMAKE_SOURCE_DIR}/../shared/boards/fifteen-shortest.txt)
add_test(NAME solver_fifteen COMMAND test_solver --fifteen ${_fifteen})
set_tests_properties(solver_fifteen PROPERTIES LABELS nosan TIMEOUT 300)
add_test(NAME solver_fifteen_some COMMAND test_solver --fifteen ${_fifteen} 4)
set_tests_properties(solver_fifteen_some PROPERTIES TIMEOUT 600)

# The tool's output format and its error lines.
add_test(NAME solver_tool COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/solver_tool_check.sh $<TARGET_FILE:board-solve>)
set_tests_properties(solver_tool PROPERTIES TIMEOUT 120)
