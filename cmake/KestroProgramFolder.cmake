# Lays out the files that ship beside the programs in ${KESTRO_DIST_DIR}. The programs themselves are
# written there by their own targets (RUNTIME_OUTPUT_DIRECTORY).
if(KESTRO_PROGRAM STREQUAL "kestro")
  add_custom_target(program_folder ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KESTRO_DIST_DIR}/skin ${KESTRO_DIST_DIR}/DefaultData
                                               ${KESTRO_DIST_DIR}/SDK ${KESTRO_DIST_DIR}/Font
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/skin ${KESTRO_DIST_DIR}/skin
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/DefaultData ${KESTRO_DIST_DIR}/DefaultData
    COMMENT "Assembling the program folder"
    VERBATIM)
endif()
