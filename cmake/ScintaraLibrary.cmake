# The installed libraries and their public headers.

# A static library of the package: Scintara::<export> for users, C++20 and the include folders
# carried to whatever links it, in the build tree and from an install.
function(scintara_library target export)
  add_library(${target} STATIC ${ARGN})
  add_library(Scintara::${export} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export})
  target_compile_features(${target} PUBLIC cxx_std_20)
  # In the tree headers include one another as "engine/...", "runtime/..."; installed, as
  # <scintara/engine/...> (cmake/install_headers.cmake), so a consumer searches include/ only.
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  install(TARGETS ${target} EXPORT ScintaraTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

# Vector files say their instruction set by their name: name_avx2.cpp is built for AVX2,
# name_fma_avx2.cpp for AVX2 with FMA, name_avx512.cpp for AVX-512F and name_avx512bw.cpp for
# AVX-512F with BW. Only these files get the
# flags, and their code is reached only after a processor check. Off x86 no file gets a flag;
# the vector files' code sits under an x86 guard there, so they build empty.
function(scintara_vector_flags)
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
    return()
  endif()
  foreach(source IN LISTS ARGN)
    if(source MATCHES "_fma_avx2\\.cpp$")
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "-mavx2;-mfma")
    elseif(source MATCHES "_avx2\\.cpp$")
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "-mavx2")
    elseif(source MATCHES "_avx512bw\\.cpp$")
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512bw")
    elseif(source MATCHES "_avx512\\.cpp$")
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "-mavx512f")
    endif()
  endforeach()
endfunction()

# The public headers, relative to the source folder, in `out`: the entry headers and every
# project header they include, found by following their #include "..." lines, so a header that
# a public one starts to include is installed with it and no other header is.
function(scintara_public_headers out)
  set(pending ${ARGN})
  set(found)
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST found)
      continue()
    endif()
    list(APPEND found ${header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${header} includes REGEX "^#include \"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      if(EXISTS ${PROJECT_SOURCE_DIR}/${included})
        # A private header (name_p.h) is never installed, so no installed header may need one.
        if(included MATCHES "_p\\.h$")
          message(FATAL_ERROR "the installed header ${header} includes the private header ${included}")
        endif()
        list(APPEND pending ${included})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
