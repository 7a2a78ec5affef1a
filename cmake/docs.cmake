# Builds the API reference with doxygen, found now rather than when cmake ran; without it,
# says how to get it and fails. Expects DOXYFILE and OUTPUT.
find_program(doxygen_program doxygen)
if(NOT doxygen_program)
  message(FATAL_ERROR "doxygen is not installed: run scripts/deps.sh --docs (or apt-get install "
                      "doxygen), then build the docs target again")
endif()
execute_process(COMMAND ${doxygen_program} ${DOXYFILE} RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "doxygen failed")
endif()
message(STATUS "API reference in ${OUTPUT}/html")
