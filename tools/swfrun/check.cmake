# Command-line checks of swfrun, run by CTest:
# cmake -DSWFRUN=... -DWRITER=... -DWORK=... -P check.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${WRITER}" "${WORK}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the check movies were not written")
endif()

function(expect_run want_ok want_out)
  execute_process(COMMAND "${SWFRUN}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(want_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "swfrun ${ARGN}: exit ${rc}: ${err}")
  elseif(NOT want_ok AND NOT rc EQUAL 1)
    message(FATAL_ERROR "swfrun ${ARGN}: exit ${rc}, 1 was expected")
  endif()
  if(NOT want_ok AND NOT err MATCHES "^swfrun: [^\n]*\n$")
    message(FATAL_ERROR "swfrun ${ARGN}: not a one-line error: '${err}'")
  endif()
  if(NOT out STREQUAL want_out)
    message(FATAL_ERROR "swfrun ${ARGN}: stdout '${out}', expected '${want_out}'")
  endif()
endfunction()

set(all "frame 0\n42\nframe 1\nframe 2\n")
expect_run(TRUE "${all}" "${WORK}/trace.swf")
expect_run(TRUE "${all}" "${WORK}/trace_cws.swf")
# Steps of one frame's time with catch-up, as the game advances: the first
# plays the root's first second (30 frames), each later one one frame.
expect_run(TRUE "${all}" "${WORK}/trace.swf" --frames 1)
expect_run(TRUE "start\n" "${WORK}/long.swf" --frames 1)
expect_run(TRUE "start\n" "${WORK}/long.swf" --frames 6)
expect_run(TRUE "start\nlate\n" "${WORK}/long.swf" --frames 7)
expect_run(TRUE "" "${WORK}/trace.swf" --frames 0)
# The last frame stops the movie: more frames trace nothing more.
expect_run(TRUE "${all}" "${WORK}/trace.swf" --frames 9)
# Cycles of script objects are freed when the movie ends (the sanitizer
# build checks for leaks); the menu movie plays its frames clean too.
expect_run(TRUE "method\nobject\n" "${WORK}/classes.swf")
expect_run(TRUE "" "${WORK}/menu.swf" --frames 90)
expect_run(FALSE "" "${WORK}/missing.swf")
expect_run(FALSE "" "${WORK}/bad.swf")
expect_run(FALSE "" "${WORK}/trace.swf" --frames x)
