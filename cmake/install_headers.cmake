# Installs the public headers under include/scintara with each include of another project
# header written as <scintara/...>, so that a consumer puts only include/ on its path. Run at
# install time; expects SOURCE_DIR, STAGING_DIR, DESTINATION (absolute) and HEADERS (relative
# to SOURCE_DIR).
foreach(header IN LISTS HEADERS)
  file(READ ${SOURCE_DIR}/${header} text)
  string(REGEX REPLACE "#include \"((engine|runtime|kernels|image)/[^\"]+)\"" "#include <scintara/\\1>"
         text "${text}")
  file(WRITE ${STAGING_DIR}/${header} "${text}")
  get_filename_component(folder ${header} DIRECTORY)
  file(INSTALL ${STAGING_DIR}/${header} DESTINATION ${DESTINATION}/${folder})
endforeach()
