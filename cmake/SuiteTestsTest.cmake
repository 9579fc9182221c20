# The check of SuiteTests.cmake: a stand-in test executable (a shell script that lists its cases and
# prints GoogleTest's summaries) run by ctest through the suite tests it makes. Run with
# cmake -DWORK=<folder> -DMODULE=<SuiteTests.cmake> -DCTEST=<ctest> -P SuiteTestsTest.cmake.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(executable ${WORK}/fake_tests)

# The listing comes from a file, so the check can change it as a new build would.
function(write_listing)
  string(REPLACE ";" "\n" listing "${ARGN}")
  file(WRITE ${WORK}/listing.txt "${listing}\n")
  file(WRITE ${executable} [=[#!/bin/sh
summary() { echo "[==========] done"; echo "[  PASSED  ] $1"; }
case "$1" in
  --gtest_list_tests) cat "$(dirname "$0")/listing.txt" ;;
  # Every case skipped.
  --gtest_filter=Plain.*) summary "0 tests."; echo "[  SKIPPED ] 2 tests, listed below:"
    echo "[  SKIPPED ] Plain.One"; echo "[  SKIPPED ] Plain.Two" ;;
  # One skipped, one failed: a failure, whatever the skip.
  --gtest_filter=Mixed.*) summary "0 tests."; echo "[  SKIPPED ] 1 test, listed below:"
    echo "[  SKIPPED ] Mixed.Skips"; echo "[  FAILED  ] 1 test, listed below:"; echo "[  FAILED  ] Mixed.Breaks"
    exit 1 ;;
  --gtest_filter=Prefix/Param.*|--gtest_filter=Long.First|--gtest_filter=Long.Second|--gtest_filter=Added.*)
    summary "1 test." ;;
  *) echo "unexpected arguments: $*"; exit 2 ;;
esac
]=])
  file(CHMOD ${executable} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

write_listing("Plain." "  One" "  Two" "Mixed." "  Skips" "  Breaks"
  "Prefix/Param." "  Case/0  # GetParam() = [1, \"x\"]" "  Case/1  # GetParam() = 2" "Long." "  First" "  Second")
file(WRITE ${WORK}/CTestTestfile.cmake "include([==[${MODULE}]==])
quellmoor_include_suite_tests([==[${executable}]==] [==[${WORK}/fake_tests_tests.cmake]==] [==[${WORK}]==] Long)
")

function(run_ctest output)
  execute_process(COMMAND ${CTEST} ${ARGN} WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

function(expect text pattern what)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: no match of ${pattern} in\n${text}")
  endif()
endfunction()

run_ctest(text)
expect("${text}" "Plain\\.\\* [.]+\\*\\*\\*Skipped" "a suite whose cases all skipped")
expect("${text}" "Mixed\\.\\* [.]+\\*\\*\\*Failed" "a suite with a failure among its skips")
expect("${text}" "Prefix/Param\\.\\* [.]+ +Passed" "a parameterised suite")
expect("${text}" "Long\\.First [.]+ +Passed" "a case of a suite run alone")
expect("${text}" "Long\\.Second [.]+ +Passed" "a case of a suite run alone")
expect("${text}" "Total Test time" "the run")
if(text MATCHES "unexpected arguments" OR NOT text MATCHES "1 tests failed out of 5")
  message(FATAL_ERROR "five tests, one failed, each with its filter:\n${text}")
endif()

run_ctest(text -N -R Param)
expect("${text}" "Total Tests: 1" "ctest -R on a suite's name")

# A new build of the executable: its cases are listed again.
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
write_listing("Added." "  Case")
run_ctest(text -N)
expect("${text}" "Added\\.\\*.*Total Tests: 1" "the listing after a new build")
