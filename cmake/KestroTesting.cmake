# Test registration. Every gtest executable is one ctest test, run under Wine (the toolchain's emulator)
# with the program folder and the test data folder in its environment.
enable_testing()

kestro_wine_path(KESTRO_DIST_DIR_WIN ${KESTRO_DIST_DIR})
kestro_wine_path(KESTRO_TEST_DATA_WIN ${PROJECT_SOURCE_DIR}/tests)
# The simulator of this tree (built, not shipped), for tests that run it as a separate process.
kestro_wine_path(KESTRO_SIMHID_WIN ${CMAKE_BINARY_DIR}/sim/simhid.exe)

# kestro_add_test(NAME name LABELS l1 [l2...] SOURCES ... [LIBS ...] [NO_GTEST_MAIN] [DESKTOP] [TIMEOUT seconds])
# DESKTOP: the test shows windows that take the focus or the mouse; such tests share one display, so they take
# turns instead of stealing the focus from each other.
# Further locks are added with set_property(TEST name APPEND PROPERTY RESOURCE_LOCK ...), which keeps this one.
function(kestro_add_test)
  cmake_parse_arguments(T "NO_GTEST_MAIN;DESKTOP" "NAME;TIMEOUT" "LABELS;SOURCES;LIBS" ${ARGN})
  if(NOT T_NAME OR NOT T_LABELS OR NOT T_SOURCES)
    message(FATAL_ERROR "kestro_add_test needs NAME, LABELS and SOURCES")
  endif()
  # The start marker lets the test runner tell a program Wine never started from one that failed.
  add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/ProgramStartMarker.cpp)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_NO_GTEST_MAIN)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    # WINEPATH: programs that import HookDLL find it in the program folder.
    ENVIRONMENT "WINEPATH=${KESTRO_DIST_DIR_WIN};KESTRO_DIST_DIR=${KESTRO_DIST_DIR_WIN};KESTRO_TEST_DATA=${KESTRO_TEST_DATA_WIN};KESTRO_SIMHID=${KESTRO_SIMHID_WIN}")
  if(T_DESKTOP)
    set_property(TEST ${T_NAME} APPEND PROPERTY RESOURCE_LOCK desktop)
  endif()
endfunction()
