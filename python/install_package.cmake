# Installs the package scintara (at install time, so that the place follows the prefix given
# then). Expects python, package_dir, chosen_dir (empty: ask the interpreter) and module_file.
if(chosen_dir STREQUAL "")
  execute_process(COMMAND ${python} -E -s ${CMAKE_CURRENT_LIST_DIR}/platlib_under.py ${CMAKE_INSTALL_PREFIX}
                  OUTPUT_VARIABLE chosen_dir RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(rc)
    message(FATAL_ERROR "${python} could not name its package folder under ${CMAKE_INSTALL_PREFIX}")
  endif()
endif()
file(INSTALL ${package_dir}/__init__.py ${package_dir}/__init__.pyi ${package_dir}/py.typed ${package_dir}/dask.py
     ${package_dir}/${module_file} DESTINATION ${CMAKE_INSTALL_PREFIX}/${chosen_dir}/scintara)
