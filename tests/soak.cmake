# The soak: a seeded random player against the running game, offscreen. `soak` replays a
# fixed seed; `soak_clock_seed` takes a new one from the clock on every run and prints it,
# so a failure it finds can be replayed with JOGAK_SOAK_SEED.
jogak_game_test(soak ${CMAKE_CURRENT_LIST_DIR}/test_soak.cpp)
set_tests_properties(soak PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;JOGAK_SOAK_SEED=12345"
  TIMEOUT 600
  LABELS soak)
add_test(NAME soak_clock_seed COMMAND test_soak)
set_tests_properties(soak_clock_seed PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  ENVIRONMENT_MODIFICATION "JOGAK_SOAK_SEED=unset:"
  TIMEOUT 600
  LABELS soak)
