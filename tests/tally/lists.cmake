add_executable(tally_list_tests
  test_list_sort.cpp
  test_list_jump.cpp
)
target_link_libraries(tally_list_tests PRIVATE kestova_tally GTest::gtest_main)
gtest_discover_tests(tally_list_tests DISCOVERY_TIMEOUT 60)
