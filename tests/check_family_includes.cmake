# A kernel family's folder is its own: outside kernels/, only tests and benchmarks (which measure
# a family's paths one by one) include a header of kernels/<family>/; everything else reaches
# the families through the shared kernel headers. Expects SOURCE_DIR.
set(offenders)
foreach(folder engine image runtime app cli python web fuzz tools)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"kernels/(colour|palette|pixel|rotation|magnifier)/")
    if(includes)
      file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
      list(APPEND offenders "${name}: ${includes}")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "headers of a kernel family included outside it:\n  ${text}")
endif()
