add_executable(logbook_store_tests
  test_qsorow.cpp
  test_qsolist.cpp
  test_storetables.cpp
)
target_link_libraries(logbook_store_tests PRIVATE kestova_logbook GTest::gtest_main)
gtest_discover_tests(logbook_store_tests DISCOVERY_TIMEOUT 60)
