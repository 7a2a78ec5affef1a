# The installed package: the public headers under <scintara/...>, find_package(Scintara) with
# Scintara::engine, Scintara::image and what they link, a pkg-config file `scintara`, and an
# optional `docs` target for the API reference.

scintara_public_headers(public_headers engine/clsASMpic.h engine/operation_call.h runtime/headless.h image/effects.h
  image/operation_call.h kernels/modes.h kernels/threads.h)
# Installed under include/scintara, their includes of one another as <scintara/...>.
install(CODE "set(HEADERS \"${public_headers}\")
  set(SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
  set(STAGING_DIR \"${PROJECT_BINARY_DIR}/installed-headers\")
  set(DESTINATION \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_INCLUDEDIR}/scintara\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_headers.cmake\")")

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CMakePackageConfigHelpers)
install(EXPORT ScintaraTargets NAMESPACE Scintara:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Scintara)
configure_package_config_file(cmake/ScintaraConfig.cmake.in ${PROJECT_BINARY_DIR}/ScintaraConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Scintara)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ScintaraConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ScintaraConfig.cmake ${PROJECT_BINARY_DIR}/ScintaraConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Scintara)

# pkg-config finds the prefix from where the file lies, so any install prefix works.
file(RELATIVE_PATH pc_prefix /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
string(REGEX REPLACE "/$" "" pc_prefix "${pc_prefix}")
if(SCINTARA_WITH_TBB)
  set(SCINTARA_PC_TBB " -ltbb")
endif()
configure_file(cmake/scintara.pc.in ${PROJECT_BINARY_DIR}/scintara.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/scintara.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The docs target looks for doxygen when it is built, not when cmake runs, so that it works as
# soon as doxygen is installed and says how to install it until then.
list(TRANSFORM public_headers PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE doc_inputs)
# The reference page of the operations, written from the registry.
add_executable(scintara-make-reference ${PROJECT_SOURCE_DIR}/tools/make_reference.cpp)
target_link_libraries(scintara-make-reference PRIVATE scintara_kernels)
set(operations_page ${PROJECT_BINARY_DIR}/operations.md)
add_custom_command(OUTPUT ${operations_page} COMMAND scintara-make-reference ${operations_page}
  DEPENDS scintara-make-reference VERBATIM)
add_custom_target(operations_page DEPENDS ${operations_page})
list(APPEND doc_inputs ${PROJECT_SOURCE_DIR}/README.md ${operations_page})
list(JOIN doc_inputs " " DOXYGEN_INPUT)
configure_file(cmake/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
add_custom_target(docs
  COMMAND ${CMAKE_COMMAND} -DDOXYFILE=${PROJECT_BINARY_DIR}/Doxyfile -DOUTPUT=${PROJECT_BINARY_DIR}/docs
          -P ${PROJECT_SOURCE_DIR}/cmake/docs.cmake
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR} VERBATIM)
add_dependencies(docs operations_page)
