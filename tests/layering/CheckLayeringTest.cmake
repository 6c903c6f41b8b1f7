# cmake -DSOURCE_DIR=<top of the sources> -P CheckLayeringTest.cmake
#
# The layering check run on a small tree of made-up libraries (tests/fixtures/layering) that
# breaks each rule once: it must fail and name every fault, and nothing else.
cmake_minimum_required(VERSION 3.25)

set(fixture ${SOURCE_DIR}/tests/fixtures/layering)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DROOT=${fixture} -DLAYERS=${fixture}/layers.txt
          -P ${SOURCE_DIR}/cmake/CheckLayering.cmake
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(output "${out}${err}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with wrong includes:\n${output}")
endif()
set(expected
  # top links mid only, and reaches low through it.
  "top/Top.cpp: includes low/Low.h of qv_low, which qv_top does not link"
  # unused links low and never includes it.
  "qv_unused links qv_low, yet no file of unused includes a header of it"
  "climb/Climb.cpp: #include \"../low/Low.h\" climbs out of its folder"
  # sealed must never link low, and reaches it through mid.
  "qv_sealed reaches qv_low through the libraries it links, and must never link qv_low")
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the check did not say \"${line}\":\n${output}")
  endif()
endforeach()
# mid includes its own header by a relative name and low, which it links; top's system and
# unknown headers are not the check's business.
foreach(line IN ITEMS "mid/" "qv_mid links" "vector" "generated/Table.h" "sealed/")
  string(FIND "${output}" "${line}" at)
  if(at GREATER_EQUAL 0)
    message(FATAL_ERROR "the check complained about \"${line}\", which is sound:\n${output}")
  endif()
endforeach()
