# Shared helpers of the game's tests.
add_library(jogak_test_support STATIC support/game_fixture.cpp support/game_fixture.h)
target_include_directories(jogak_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(jogak_test_support PUBLIC jogak_app jogak_devsupport jogak_game jogak_view_unit jogak_resources Qt6::Test)

# jogak_game_test(NAME source... [XVFB]): a Qt Test executable of the game, registered with CTest.
function(jogak_game_test name)
  cmake_parse_arguments(ARG "XVFB" "" "" ${ARGN})
  add_executable(test_${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(test_${name} PRIVATE jogak_test_support)
  add_test(NAME ${name} COMMAND test_${name})
  if(ARG_XVFB)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" LABELS xvfb)
  else()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${JOGAK_TEST_ENV}")
  endif()
endfunction()
