# Test, bench and fuzz code carries line tables only in a Debug build: enough for a backtrace and a
# sanitizer report, and a quarter less compile time than full debug information on every test
# object. The program's own libraries keep theirs whole, so stepping through them is unchanged.
set(ZOLIQ_TEST_DEBUG_INFO "-g1" CACHE STRING
    "Debug-information flag of test, bench and fuzz code in a Debug build (-g for full)")

function(zoliq_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:${ZOLIQ_TEST_DEBUG_INFO}>)
endfunction()
