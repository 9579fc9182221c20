# Libraries compile their sources in batches of eight, one translation unit each: headers are parsed and
# inline code generated once a batch, which takes a clean build to well under half its CPU time. Names at
# file scope (anonymous namespaces included) must therefore differ between the files of one library.
function(quellmoor_unity_build)
  set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ${QM_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
  foreach(target ${ARGN})
    quellmoor_precompile_std_headers(${target})
  endforeach()
endfunction()

# The standard headers that most sources include. Parsing them was over half of a batch's compile time;
# a library of more than two batches parses them once, into a precompiled header.
set(QM_COMMON_STD_HEADERS <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib>
  <cstring> <functional> <iterator> <limits> <map> <memory> <mutex> <string> <thread> <unordered_map>
  <utility> <vector>)
function(quellmoor_precompile_std_headers target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count GREATER 16)
    target_precompile_headers(${target} PRIVATE ${QM_COMMON_STD_HEADERS})
  endif()
endfunction()

# Precompiled headers that several targets share: the first target to ask (remembered in the global
# property OWNER) makes them, the others reuse its file. GCC takes the file only where every macro the
# owner was compiled with is defined alike (it says so with -Winvalid-pch), so the owner must be the
# target with the fewest definitions of its own; its options must be the others'.
function(quellmoor_shared_precompiled_headers target owner_property)
  get_property(owner GLOBAL PROPERTY ${owner_property})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY ${owner_property} ${target})
  endif()
endfunction()

# One static library per folder group; its sources are every .cpp below the given folders, or the
# FILES named (paths without extension: the .cpp and .h of each), for a library cut out of a group.
# EXCLUDE takes regular expressions of sources that belong elsewhere (an executable's entry, a file of a
# library cut out of the group). A group without sources yet makes no library.
function(quellmoor_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;FILES;DEPS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  foreach(stem ${ARG_FILES})
    file(GLOB found CONFIGURE_DEPENDS ${stem}.cpp ${stem}.h)
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX ${pattern})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  quellmoor_unity_build(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/core)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# A library cut out of the group in the current folder: FILES are paths below it without extension (the
# .cpp and .h of each). Appends the patterns that keep those files out of the group to cut_out_patterns
# in the caller's scope, for the group's EXCLUDE.
function(quellmoor_cut_library name)
  cmake_parse_arguments(ARG "" "" "FILES;DEPS" ${ARGN})
  list(TRANSFORM ARG_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE stems)
  quellmoor_library(${name} FILES ${stems} DEPS ${ARG_DEPS})
  set(patterns ${cut_out_patterns})
  foreach(file ${ARG_FILES})
    list(APPEND patterns "/${file}\\.(cpp|h)$")
  endforeach()
  set(cut_out_patterns ${patterns} PARENT_SCOPE)
endfunction()

# Static registration records (class registry, console entries, start-up initialisers) live in object
# files that nothing references by name; linking the libraries whole keeps them.
function(quellmoor_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE
      -Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive ${lib})
  endforeach()
endfunction()

# GCC's tracking of each variable through its assignments took a tenth of the tests' compile time. Without
# it, code that is only run to check or measure the engine (the tests, the benchmarks) keeps its
# line tables, types and variables; a variable that lives in a register may show as optimised out at
# some lines. The engine's own code keeps it all.
function(quellmoor_lean_debug_info target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Debug)$")
    target_compile_options(${target} PRIVATE -fno-var-tracking-assignments)
  endif()
endfunction()

# The compile options of the tests' own code, and the precompiled header every test executable shares:
# the first target given (the test helpers' library, which defines no macros of its own) makes it.
function(quellmoor_test_compile_options target)
  # Every test file includes GoogleTest, whose headers cost more to parse than most tests to compile.
  quellmoor_shared_precompiled_headers(${target} QM_TEST_HEADERS_OWNER
    <gtest/gtest.h> ${QM_COMMON_STD_HEADERS} <filesystem> <fstream>)
  # The code under test is built into the libraries with the build's own optimisation; the tests' own
  # code (assertion macros, fixtures) optimised as far as -O2 took over a third of a clean build's CPU
  # time. -Og keeps them quick to run and to step through.
  if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release|MinSizeRel)$")
    target_compile_options(${target} PRIVATE -Og)
  endif()
  quellmoor_lean_debug_info(${target})
  # SDL's flags define _REENTRANT in the tests that link the platform layer, and the C library's headers
  # ask for it, so the shared header is valid only where all define it (on glibc it changes nothing).
  target_compile_definitions(${target} PRIVATE _REENTRANT)
endfunction()

# One test executable per library: every *Test.cpp below the given test folders, with the common test
# helpers COMMON (testcommon unless named). Its tests run a suite to a process, but for the suites ALONE
# names (regular expressions of suite names), which run a case to a process (cmake/SuiteTests.cmake).
function(quellmoor_tests name)
  cmake_parse_arguments(ARG "" "COMMON" "DIRS;LIBS;ALONE" ${ARGN})
  if(NOT ARG_COMMON)
    set(ARG_COMMON testcommon)
  endif()
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  # Compiled in batches of sixteen: a test file is mostly headers and fixtures, so a batch costs little
  # more than one file (sixteen took a fifth less processor time than eight for the game's tests).
  # Names at file scope must differ between a folder's tests: what two tests share goes into a header.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${QM_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 16)
  # GCC takes a batch's test fixtures, which live in anonymous namespaces, for a header's and warns that
  # the tests derived from them have external linkage; in a batch that is no fault.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  quellmoor_test_compile_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_COMMON} GTest::gmock GTest::gtest_main)
  quellmoor_link_whole(${name} ${ARG_LIBS})
  quellmoor_suite_tests(${name} ALONE ${ARG_ALONE})
endfunction()
