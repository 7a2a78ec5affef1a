# The WebAssembly build (emscripten): the engine, kernels and buffer effects with their core
# tests, and the JavaScript module in web/. scripts/web.sh configures it.

# Refused calls throw ImageError: exceptions must be caught, not turned into a trap (emscripten
# ignores them by default). 128-bit vectors are the kernels' loops on wasm, chosen by the
# compiler; -ffp-contract=off still keeps every float32 storage point.
add_compile_options(-fexceptions -msimd128)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# GoogleTest for wasm from Debian's sources: the installed libraries are built for the host.
if(BUILD_TESTING AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
