# tests: sheet line transfer, HAMLOG / Dralo records, look-ups
add_executable(sheets_transfer_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/test_sheet_transfer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/test_transfer_targets.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/test_sheet_lookup.cpp
)
target_link_libraries(sheets_transfer_tests PRIVATE kestova_sheets GTest::gtest_main)
gtest_discover_tests(sheets_transfer_tests DISCOVERY_TIMEOUT 60)
