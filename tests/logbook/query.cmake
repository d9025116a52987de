# Copy step, extraction query, SQLite query run and memory-table look-ups.
add_executable(logbook_query_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/LogTableFixture.h
  ${CMAKE_CURRENT_SOURCE_DIR}/test_extraction.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/test_logquery.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/test_extraction_paths.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/test_tablelookup.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/test_hamlogcopy.cpp
)
target_link_libraries(logbook_query_tests PRIVATE kestova_logbook GTest::gtest_main)
gtest_discover_tests(logbook_query_tests DISCOVERY_TIMEOUT 60)
