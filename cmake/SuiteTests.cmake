# A test executable's GoogleTest cases as ctest's tests, a suite to a process. Starting a test executable
# (the loader mapping its shared libraries) costs more than most of its cases, so a suite pays it once:
# its test is named "Suite.*" and runs `--gtest_filter=Suite.*` (a failure's output names the failing
# case). The suites that match one of the ALONE patterns (regular expressions of whole suite names:
# those that start the game or a network game, or run for seconds) keep a test, "Suite.Case", for each
# case, so that ctest's parallel jobs stay busy to the end of a run.
#
# The cases are listed when ctest starts, and again only after the executable was built anew. A test
# whose cases all skipped is reported as skipped; one with a failure among them as failed.
#
# This file is also read by ctest, to list the cases: keep its top level to definitions.
set(QM_SUITE_TESTS_MODULE ${CMAKE_CURRENT_LIST_FILE})

function(quellmoor_suite_tests target)
  cmake_parse_arguments(ARG "" "" "ALONE" ${ARGN})
  string(JOIN "|" alone ${ARG_ALONE})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  file(GENERATE OUTPUT ${base}_include.cmake CONTENT "\
include([==[${QM_SUITE_TESTS_MODULE}]==])
quellmoor_include_suite_tests([==[$<TARGET_FILE:${target}>]==] [==[${base}_tests.cmake]==]
  [==[${CMAKE_CURRENT_BINARY_DIR}]==] [==[${alone}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

# Run by ctest: writes the tests of `executable` into `tests_file` when it is older than the executable,
# the including file or this one, and adds them.
macro(quellmoor_include_suite_tests executable tests_file working_dir alone)
  if(NOT EXISTS "${executable}")
    get_filename_component(missing "${executable}" NAME)
    add_test("${missing}_NOT_BUILT" "${missing}_NOT_BUILT")
  else()
    foreach(source "${executable}" "${CMAKE_CURRENT_LIST_FILE}" "${QM_SUITE_TESTS_MODULE}")
      if(NOT EXISTS "${tests_file}" OR NOT "${tests_file}" IS_NEWER_THAN "${source}")
        quellmoor_write_suite_tests("${executable}" "${tests_file}" "${working_dir}" "${alone}")
        break()
      endif()
    endforeach()
    include("${tests_file}")
  endif()
endmacro()

function(quellmoor_write_suite_tests executable tests_file working_dir alone)
  execute_process(COMMAND "${executable}" --gtest_list_tests WORKING_DIRECTORY "${working_dir}"
    OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${executable} --gtest_list_tests failed (${result}):\n${listing}")
  endif()
  # The listing: "Suite." lines, each followed by "  Case" lines; parameterised and typed ones end with a
  # comment ("  # GetParam() = ...") that may hold any character.
  string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
  string(REGEX REPLACE "[^A-Za-z0-9_./ \n]" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  # Skipped: none passed and the list of skipped cases is not followed by a list of failed ones.
  set(all_skipped "\\[  PASSED  \\] 0 tests\\.\n(\\[  SKIPPED \\] [^\n]*(\n|$))+([^[]|$)")
  set(properties "PROPERTIES WORKING_DIRECTORY [==[${working_dir}]==] SKIP_REGULAR_EXPRESSION [==[${all_skipped}]==]")
  set(script "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.$")
      set(suite ${CMAKE_MATCH_1})
      if(alone STREQUAL "" OR NOT suite MATCHES "^(${alone})$")
        string(APPEND script "add_test([==[${suite}.*]==] [==[${executable}]==] [==[--gtest_filter=${suite}.*]==])\n"
          "set_tests_properties([==[${suite}.*]==] ${properties})\n")
        set(suite "")
      endif()
    elseif(suite AND line MATCHES "^  ([^ ]+)$")
      set(name ${suite}.${CMAKE_MATCH_1})
      string(APPEND script "add_test([==[${name}]==] [==[${executable}]==] [==[--gtest_filter=${name}]==])\n"
        "set_tests_properties([==[${name}]==] ${properties})\n")
    endif()
  endforeach()
  file(WRITE "${tests_file}" "${script}")
endfunction()
