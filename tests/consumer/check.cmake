# Installs the build tree into a temporary prefix, checks that only public headers are there,
# then builds and runs the consumer twice: as a CMake project, and with the compiler and
# `pkg-config --cflags --libs scintara` alone; last, where Qt's pkg-config file is installed,
# builds the README's example program with the README's own command and runs it.
# Expects BUILD_DIR, SOURCE_DIR, WORK_DIR, BUILD_TYPE, CXX and CXX_FLAGS.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "${what} failed")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "install failed")
endif()

# The kernels' own headers (families, SIMD paths, dispatch) and the engine's helpers stay private.
file(GLOB_RECURSE installed_kernel_headers RELATIVE ${prefix}/include/scintara/kernels
     ${prefix}/include/scintara/kernels/*)
if(NOT installed_kernel_headers STREQUAL "KernelArgs.h;modes.h;operations.h;threads.h")
  message(FATAL_ERROR "installed kernel headers: ${installed_kernel_headers}")
endif()
file(GLOB_RECURSE installed_private_headers ${prefix}/include/*_p.h)
if(installed_private_headers)
  message(FATAL_ERROR "private headers are installed: ${installed_private_headers}")
endif()
# Installed headers include one another as <scintara/...>, so include/ is all a consumer searches.
file(GLOB_RECURSE installed_headers ${prefix}/include/*.h)
foreach(header IN LISTS installed_headers)
  file(STRINGS ${header} bare REGEX "^#include \"(engine|runtime|kernels|image)/")
  if(bare)
    message(FATAL_ERROR "${header} includes a project header outside <scintara/...>: ${bare}")
  endif()
endforeach()

separate_arguments(flags UNIX_COMMAND "${CXX_FLAGS}")
run("configuring the consumer" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/consumer -B ${WORK_DIR}/build
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_CXX_FLAGS=${CXX_FLAGS} -DCMAKE_EXE_LINKER_FLAGS=${CXX_FLAGS})
run("building the consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run("the consumer" ${WORK_DIR}/build/consumer)

file(GLOB_RECURSE pc_file ${prefix}/*/scintara.pc)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
execute_process(COMMAND pkg-config --cflags --libs scintara OUTPUT_VARIABLE pc_flags
                RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
if(rc)
  message(FATAL_ERROR "pkg-config --cflags --libs scintara failed")
endif()
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
run("building the consumer with pkg-config" ${CXX} ${flags} ${SOURCE_DIR}/tests/consumer/main.cpp
    ${pc_flags} -o ${WORK_DIR}/consumer-pc)
run("the consumer built with pkg-config" ${WORK_DIR}/consumer-pc)

# The README's example, from its first line to the end of its indented block, built as the
# README says.
file(READ ${SOURCE_DIR}/README.md readme)
set(readme_command "c++ fxdemo.cpp -o fxdemo $(pkg-config --cflags --libs scintara Qt6Gui)")
string(FIND "${readme}" "${readme_command}" command_at)
if(command_at EQUAL -1)
  message(FATAL_ERROR "the README no longer says: ${readme_command}")
endif()
execute_process(COMMAND pkg-config --cflags --libs scintara Qt6Gui OUTPUT_VARIABLE qt_flags
                RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(rc)
  message(STATUS "Qt6Gui has no pkg-config file here: the README's example is not built")
  return()
endif()
string(FIND "${readme}" "    // fxdemo IN OUT" example_at)
string(SUBSTRING "${readme}" ${example_at} -1 example)
string(REGEX MATCH "^(    [^\n]*\n|\n)+" example "${example}")
string(REGEX REPLACE "(^|\n)    " "\\1" example "${example}")
file(WRITE ${WORK_DIR}/fxdemo.cpp "${example}")
separate_arguments(qt_flags UNIX_COMMAND "${qt_flags}")
run("building the README's example" ${CXX} ${flags} ${WORK_DIR}/fxdemo.cpp -o ${WORK_DIR}/fxdemo ${qt_flags})
file(WRITE ${WORK_DIR}/in.ppm "P3\n3 2\n255\n1 2 3 4 5 6 7 8 9\n10 11 12 13 14 15 16 17 18\n")
run("the README's example" ${WORK_DIR}/fxdemo ${WORK_DIR}/in.ppm ${WORK_DIR}/out.png)
if(NOT EXISTS ${WORK_DIR}/out.png)
  message(FATAL_ERROR "the README's example wrote nothing")
endif()
