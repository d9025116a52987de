# Replace of QSO data, Remarks search and SPC file.
add_executable(logbook_edit_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/test_qsoreplace.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/test_remarkssearch.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/test_spcfile.cpp
)
target_link_libraries(logbook_edit_tests PRIVATE kestova_logbook GTest::gtest_main)
gtest_discover_tests(logbook_edit_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${KESTOVA_UNIT_TIMEOUT})
