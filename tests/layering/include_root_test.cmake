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

if(NOT EXISTS ${WORK}/objects/objects/Objects.h)
  fail("wanted: objects sees itself")
endif()
if(NOT EXISTS ${WORK}/objects/base/Base.h)
  fail("wanted: objects sees base through util")
endif()
if(EXISTS ${WORK}/objects/objects/houses)
  fail("wanted: objects does not see its nested library")
endif()
if(EXISTS ${WORK}/objects/top)
  fail("wanted: objects does not see top")
endif()
if(NOT EXISTS ${WORK}/houses/objects/houses/House.h)
  fail("wanted: houses sees itself")
endif()
if(NOT EXISTS ${WORK}/houses/objects/Objects.h)
  fail("wanted: houses sees the folder it is nested in")
endif()
if(EXISTS ${WORK}/top/objects/houses)
  fail("wanted: top does not see houses")
endif()
if(EXISTS ${WORK}/base/util)
  fail("wanted: base sees nothing above")
endif()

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

# compiles(<result> <root> <header>): whether a file including the header
# compiles against the root alone.
function(compiles result root header)
  file(WRITE ${WORK}/probe.cpp "#include \"${header}\"\n")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${root} ${WORK}/probe.cpp
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

compiles(ok ${WORK}/base base/Base.h)
if(NOT ok)
  fail("wanted: base/Base.h compiles against the root of base")
endif()
compiles(ok ${WORK}/base util/Util.h)
if(ok)
  fail("wanted: util/Util.h must not compile against the root of base")
endif()
if(REAL_ROOTS)
  compiles(ok ${REAL_ROOTS}/baselib baselib/Trace.h)
  if(NOT ok)
  fail("wanted: baselib/Trace.h compiles against the root of baselib")
endif()
  compiles(ok ${REAL_ROOTS}/baselib main/GameSettings.h)
  if(ok)
  fail("wanted: main/GameSettings.h must not compile against the root of baselib")
endif()
  compiles(ok ${REAL_ROOTS}/MapAccess platform/PDL.h)
  if(ok)
  fail("wanted: platform/PDL.h must not compile against the root of MapAccess")
endif()
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include root check(s) failed")
endif()
