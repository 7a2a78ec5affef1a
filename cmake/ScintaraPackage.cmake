# The installed package: the public headers under <scintara/...>, find_package(Scintara) with
# Scintara::engine, Scintara::image and what they link, a pkg-config file `scintara`, and an
# optional `docs` target for the API reference.

scintara_public_headers(public_headers engine/clsASMpic.h engine/operation_call.h runtime/headless.h image/effects.h
  image/operation_call.h kernels/modes.h kernels/threads.h)
foreach(header IN LISTS public_headers)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/scintara/${folder})
endforeach()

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
configure_file(cmake/scintara.pc.in ${PROJECT_BINARY_DIR}/scintara.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/scintara.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  set(DOXYGEN_PROJECT_NAME Scintara)
  set(DOXYGEN_EXTRACT_ALL YES)
  set(DOXYGEN_JAVADOC_AUTOBRIEF YES)
  set(DOXYGEN_STRIP_FROM_PATH ${PROJECT_SOURCE_DIR})
  set(DOXYGEN_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/docs)
  set(DOXYGEN_GENERATE_LATEX NO)
  set(DOXYGEN_WARN_AS_ERROR NO)
  set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${PROJECT_SOURCE_DIR}/README.md)
  set(DOXYGEN_INPUT_FILTER "sed -f ${PROJECT_SOURCE_DIR}/cmake/doc_comments.sed")
  list(TRANSFORM public_headers PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE doc_inputs)
  doxygen_add_docs(docs ${doc_inputs} ${PROJECT_SOURCE_DIR}/README.md
    COMMENT "API reference in ${PROJECT_BINARY_DIR}/docs/html")
endif()
