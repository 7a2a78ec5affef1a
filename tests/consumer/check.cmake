# Installs the build tree into a temporary prefix, checks that only public headers are there,
# then builds and runs the consumer twice: as a CMake project, and with the compiler and
# `pkg-config --cflags --libs scintara` alone.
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
if(EXISTS ${prefix}/include/scintara/engine/wave_table.h)
  message(FATAL_ERROR "an internal engine header is installed")
endif()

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
