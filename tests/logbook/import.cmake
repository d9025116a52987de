# tests: import
add_executable(logbook_import_tests ${CMAKE_CURRENT_SOURCE_DIR}/test_import.cpp)
target_link_libraries(logbook_import_tests PRIVATE kestova_logbook kestova_hamlog_gen GTest::gtest_main)
gtest_discover_tests(logbook_import_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${KESTOVA_UNIT_TIMEOUT})
