# Build helpers shared by every folder: one static library per source
# folder, one test binary per library, benchmarks, tools and fuzz targets.

set(HOMLINGS_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(HOMLINGS_WERROR)
  list(APPEND HOMLINGS_WARNINGS -Werror)
endif()

add_library(homlings_options INTERFACE)
target_compile_options(homlings_options INTERFACE ${HOMLINGS_WARNINGS})
# Logic must not depend on the optimiser's view of signed overflow or aliasing
# of the packed records read from data files.
target_compile_options(homlings_options INTERFACE -fno-strict-aliasing)
# __FILE__ in reports and allocation lines names src/..., not the build
# machine's checkout.
target_compile_options(homlings_options INTERFACE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
# A compiler cache may hand the compiler paths relative to the build
# directory instead: map those too.
file(RELATIVE_PATH HOMLINGS_SOURCE_FROM_BUILD ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
string(REGEX REPLACE "/+$" "" HOMLINGS_SOURCE_FROM_BUILD "${HOMLINGS_SOURCE_FROM_BUILD}")
if(HOMLINGS_SOURCE_FROM_BUILD)
  target_compile_options(homlings_options INTERFACE
    -fmacro-prefix-map=${HOMLINGS_SOURCE_FROM_BUILD}/=)
endif()
if(HOMLINGS_SANITIZE)
  target_compile_options(homlings_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(homlings_options INTERFACE -fsanitize=address,undefined)
endif()
if(HOMLINGS_FUZZ)
  target_compile_options(homlings_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/IncludeRoot.cmake)

# homlings_library(<name> [DEPS <lib>...] [SYSTEM <lib>...] [EXCLUDE <regex>])
# Sources are every .cpp below the library's folder; headers are included as
# "<folder>/X.h". A library compiles against an include root of its own that
# holds only its folder and those of its declared dependencies and theirs,
# so an include of any other library does not compile. Dependencies must be
# libraries defined before it, that is below it in the order.
function(homlings_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS;SYSTEM" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()

  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  homlings_include_root(${name} ${folder} ${root} ${ARG_DEPS})
  # The include root of the library, for targets built from its folder.
  # __FILE__ in headers names the source file, not the link to it.
  add_library(${name}_include INTERFACE)
  target_include_directories(${name}_include INTERFACE ${root})
  file(RELATIVE_PATH root_from_build ${PROJECT_BINARY_DIR} ${root})
  target_compile_options(${name}_include INTERFACE
    -fmacro-prefix-map=${root}/=src/ -fmacro-prefix-map=${root_from_build}/=src/)

  add_library(${name} STATIC ${srcs} ${hdrs})
  # The root's options follow the common ones: they must win over any
  # broader prefix map there.
  target_link_libraries(${name} PUBLIC homlings_options ${name}_include ${ARG_DEPS} ${ARG_SYSTEM})
endfunction()

# What nearly every test source includes, compiled once per test binary.
set(HOMLINGS_TEST_PCH
  <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <cstdint> <cstring> <functional> <map> <memory> <set> <string> <vector>)

# homlings_test(<lib> [DEPS <lib>...] [EXCLUDE <regex>])
# One GoogleTest binary per library from every .cpp below tests/<lib>
# (EXCLUDE leaves out the folders of nested libraries).
function(homlings_test lib)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT srcs)
    return()
  endif()
  set(target test_${lib})
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${lib} ${ARG_DEPS} testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_precompile_headers(${target} PRIVATE ${HOMLINGS_TEST_PCH})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Without the time stamp a compiler cache can reuse the header.
    target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "HOMLINGS_BUILD_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# homlings_bench(<name> <source> LIBS <lib>...)
function(homlings_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(bench_${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# homlings_tool(<name> <source>... LIBS <lib>...)
function(homlings_tool name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE homlings_options ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools)
endfunction()

# homlings_fuzz(<name> LIBS <lib>...)
# fuzz/<name>.cpp holds LLVMFuzzerTestOneInput; fuzz/<name>.seeds.cpp writes the
# seed corpus into the folder given as its argument, with the files of
# fuzz/regressions/<name>/ beside the generated seeds. With HOMLINGS_FUZZ the
# target links libFuzzer; otherwise it links a replay driver, and CTest replays
# the generated corpus through it.
function(homlings_fuzz name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(target fuzz_${name})
  add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${target} PRIVATE homlings_options fuzz_input ${ARG_LIBS})
  if(HOMLINGS_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${target} PRIVATE fuzz_replay)
  endif()
  add_executable(${target}_seeds ${CMAKE_CURRENT_SOURCE_DIR}/${name}.seeds.cpp)
  target_link_libraries(${target}_seeds PRIVATE homlings_options fuzz_seedlib ${ARG_LIBS})
  # Inputs a fuzzer found, kept as seeds once fixed (SeedWriter::Finish).
  target_compile_definitions(${target}_seeds PRIVATE
    HOMLINGS_FUZZ_REGRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/regressions/${name}")
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus/${name})
  add_test(NAME fuzz.${name}.seeds COMMAND ${target}_seeds ${corpus})
  set_tests_properties(fuzz.${name}.seeds PROPERTIES FIXTURES_SETUP corpus_${name})
  if(HOMLINGS_FUZZ)
    add_test(NAME fuzz.${name}.replay COMMAND ${target} -runs=0 ${corpus})
  else()
    add_test(NAME fuzz.${name}.replay COMMAND ${target} ${corpus})
  endif()
  set_tests_properties(fuzz.${name}.replay PROPERTIES FIXTURES_REQUIRED corpus_${name})
endfunction()
