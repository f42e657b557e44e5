# The core's platform-neutral unit tests (the sequence-file and pass tests
# pin POSIX paths and texts and stay on Linux) and the tests of the Windows
# platform files, grouped as on Linux (each group has its own helpers),
# run under Wine by scripts/test-windows.sh.
set(dir ${CMAKE_CURRENT_SOURCE_DIR})
function(zentavo_windows_test name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${dir}/group)
  target_link_libraries(${name} PRIVATE zentavo_core zentavo_test_support GTest::gtest_main)
  zentavo_warnings(${name})
endfunction()
zentavo_windows_test(params_tests ${dir}/params/params_tests.cpp ${dir}/params/tree_tests.cpp)
zentavo_windows_test(link_tests ${dir}/link/frames_test.cpp ${dir}/link/serial_win32_test.cpp)
zentavo_windows_test(storage_tests ${dir}/storage/profile_tests.cpp
  ${dir}/storage/files_win32_test.cpp)
zentavo_windows_test(commands_tests ${dir}/commands/handlers_test.cpp ${dir}/commands/jobs_test.cpp)
zentavo_windows_test(group_tests ${dir}/group/group_log_test.cpp ${dir}/group/phone_list_test.cpp
  ${dir}/group/group_run_test.cpp ${dir}/group/group_setup_test.cpp)
