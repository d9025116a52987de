# tests: shell (QtTest under the offscreen platform)
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(app_shell_tests ${CMAKE_CURRENT_SOURCE_DIR}/test_shell.cpp)
target_link_libraries(app_shell_tests PRIVATE kestova_gui Qt6::Test)
# The guard is tested on the real program, started as separate processes.
target_compile_definitions(app_shell_tests PRIVATE KESTOVA_EXE="$<TARGET_FILE:kestova>")
add_dependencies(app_shell_tests kestova)
add_test(NAME app_shell_tests COMMAND app_shell_tests)
set_tests_properties(app_shell_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
