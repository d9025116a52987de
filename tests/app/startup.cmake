# Start-up cache: the cache core is Widgets-free and compiled in directly.
add_executable(app_startup_tests
  ${CMAKE_SOURCE_DIR}/app/BootCache.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/test_bootcache.cpp
)
target_include_directories(app_startup_tests PRIVATE ${CMAKE_SOURCE_DIR}/app)
target_link_libraries(app_startup_tests PRIVATE kestova_logbook kestova_platform GTest::gtest_main)
gtest_discover_tests(app_startup_tests DISCOVERY_TIMEOUT 60)
