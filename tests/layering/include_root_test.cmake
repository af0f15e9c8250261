# The include roots of the build on the fixture tree: a library's root holds
# its folder and those of its dependencies and theirs, keeps libraries
# nested in a visible folder out, and an include of anything else does not
# compile. With REAL_ROOTS the same holds for the roots of the real build.
# cmake -DFIXTURE=<tree> -DWORK=<dir> -DCXX=<compiler> [-DREAL_ROOTS=<dir>] -P include_root_test.cmake
cmake_minimum_required(VERSION 3.25)
set(PROJECT_SOURCE_DIR ${FIXTURE})
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/IncludeRoot.cmake)
include(${FIXTURE}/src/CMakeLists.txt)  # HOMLINGS_LIBRARIES of the fixture

set(failures 0)
macro(fail text)
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

if(MODE STREQUAL "undeclared")
  # A dependency without a root of its own (above, or no library) is refused.
  homlings_include_root(util util ${WORK}/refused top)
  return()
endif()

file(REMOVE_RECURSE ${WORK})
homlings_include_root(base base ${WORK}/base)
homlings_include_root(util util ${WORK}/util base)
homlings_include_root(objects objects ${WORK}/objects util)
homlings_include_root(houses objects/houses ${WORK}/houses objects)
homlings_include_root(top top ${WORK}/top objects)

# What each root shows and what it must not.
set(shown
  objects/objects/Objects.h  # itself
  objects/base/Base.h        # through util
  houses/objects/houses/House.h
  houses/objects/Objects.h)  # the folder it is nested in
set(hidden
  objects/objects/houses     # its nested library
  objects/top
  top/objects/houses
  base/util)
foreach(path ${shown})
  if(NOT EXISTS ${WORK}/${path})
    fail("wanted: ${path} in its root")
  endif()
endforeach()
foreach(path ${hidden})
  if(EXISTS ${WORK}/${path})
    fail("wanted: no ${path} in its root")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DFIXTURE=${FIXTURE} -DWORK=${WORK} -DMODE=undeclared
                        -P ${CMAKE_CURRENT_LIST_FILE}
                RESULT_VARIABLE refused OUTPUT_QUIET ERROR_VARIABLE refusal)
if(refused EQUAL 0)
  fail("wanted: a dependency above is refused")
endif()
string(FIND "${refusal}" "dependency top is no library below it" said)
if(said EQUAL -1)
  fail("wanted: the refusal names the dependency")
endif()

# expect_compile(<yes|no> <root> <header>): whether a file including the
# header compiles against the root alone.
function(expect_compile want root header)
  file(WRITE ${WORK}/probe.cpp "#include \"${header}\"\n")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${root} ${WORK}/probe.cpp
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    set(got yes)
  else()
    set(got no)
  endif()
  if(NOT got STREQUAL want)
    message(SEND_ERROR "${header} against ${root}: compiles ${got}, wanted ${want}")
    set(failed TRUE PARENT_SCOPE)
  endif()
endfunction()

expect_compile(yes ${WORK}/base base/Base.h)
expect_compile(no ${WORK}/base util/Util.h)
if(REAL_ROOTS)
  expect_compile(yes ${REAL_ROOTS}/baselib baselib/Trace.h)
  expect_compile(no ${REAL_ROOTS}/baselib main/GameSettings.h)
  expect_compile(no ${REAL_ROOTS}/MapAccess platform/PDL.h)
endif()
if(failed)
  fail("wanted: each include root compiles only what it shows")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include root check(s) failed")
endif()
