# The soak: a seeded random player against the running game, offscreen. `soak` replays a
# fixed seed; `soak_clock_seed` takes a new one from the clock on every run and prints it,
# so a failure it finds can be replayed with JOGAK_SOAK_SEED.
# A hang is the soak's own to report (an input that takes too long); the whole run may take
# as long as CTest allows it, and Qt Test's limit on one test function is set to the same.
set(_soak_seconds 1200)
jogak_game_test(soak
  ${CMAKE_CURRENT_LIST_DIR}/test_soak.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soak/soak.h
  ${CMAKE_CURRENT_LIST_DIR}/soak/driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soak/pointer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soak/nested.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soak/dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soak/invariants.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soak/record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soak/solver.cpp)
target_include_directories(test_soak PRIVATE ${CMAKE_CURRENT_LIST_DIR}/soak)
set_tests_properties(soak PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;JOGAK_SOAK_SEED=12345;QTEST_FUNCTION_TIMEOUT=${_soak_seconds}000"
  TIMEOUT ${_soak_seconds}
  LABELS soak)
add_test(NAME soak_clock_seed COMMAND test_soak)
set_tests_properties(soak_clock_seed PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=${_soak_seconds}000"
  ENVIRONMENT_MODIFICATION "JOGAK_SOAK_SEED=unset:"
  TIMEOUT ${_soak_seconds}
  LABELS soak)
