add_executable(logbook_list_tests
  test_tablecopy.cpp
  test_perioddate.cpp
  test_replacecount.cpp
)
target_compile_definitions(logbook_list_tests PRIVATE KESTOVA_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden")
target_link_libraries(logbook_list_tests PRIVATE kestova_logbook GTest::gtest_main)
gtest_discover_tests(logbook_list_tests DISCOVERY_TIMEOUT 60)
