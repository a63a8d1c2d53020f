# The look of the game on every desktop, at the device pixel ratios of ordinary and of
# high-density screens.
jogak_game_test(looks test_looks.cpp)
foreach(_ratio 1.5 2)
  add_test(NAME looks_ratio_${_ratio} COMMAND test_looks)
  set_tests_properties(looks_ratio_${_ratio} PROPERTIES ENVIRONMENT "${JOGAK_TEST_ENV};QT_SCALE_FACTOR=${_ratio}")
endforeach()
