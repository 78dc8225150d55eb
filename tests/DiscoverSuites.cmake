# Run after a test program is built (cmake -P): lists its GoogleTest suites and
# writes a CTest file with one test per suite, "<program> --gtest_filter=Suite.*".
#
# A process per suite rather than per case: starting a test program (loading its
# libraries, and under the sanitizers mapping their shadow memory) cost more than
# most cases themselves, about 80 ms a case in the sanitizer build. Every case
# still runs and is reported by GoogleTest in the suite's output; a failing
# case fails its suite. Run one case alone with the program's own filter, e.g.
# build/default/tests/game_tests --gtest_filter=ShopTest.BuyingTakesTheMoney.
#
# Inputs: PROGRAM, OUTPUT, ENVIRONMENT (a ;-list), TIMEOUT (seconds).
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
                TIMEOUT ${TIMEOUT})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${result}):\n${errors}${listing}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(count 0)
foreach(line IN LISTS lines)
  # Suites start in the first column ("Suite." or "Prefix/Suite.  # TypeParam = ..."),
  # their cases are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} lists no test suite:\n${listing}")
endif()
file(WRITE "${OUTPUT}" "${script}")
