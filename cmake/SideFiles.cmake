# The program's side files (the hand pointer, the Samples folder, ...) live in resources/side/
# and are copied beside the built binary, where the program looks for them, and installed
# beside the installed one. A file dropped into resources/side/ needs no further line here.
file(GLOB_RECURSE SUNDRASK_SIDE_FILES CONFIGURE_DEPENDS
    RELATIVE ${CMAKE_SOURCE_DIR}/resources/side ${CMAKE_SOURCE_DIR}/resources/side/*)
list(FILTER SUNDRASK_SIDE_FILES EXCLUDE REGEX "(^|/)\\.")

set(side_outputs)
foreach(relative ${SUNDRASK_SIDE_FILES})
    set(source ${CMAKE_SOURCE_DIR}/resources/side/${relative})
    set(output ${CMAKE_BINARY_DIR}/${relative})
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
        DEPENDS ${source}
        COMMENT "Side file ${relative}"
        VERBATIM)
    list(APPEND side_outputs ${output})
endforeach()
add_custom_target(sundrask_side_files ALL DEPENDS ${side_outputs})
add_dependencies(sundrask sundrask_side_files)

include(GNUInstallDirs)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/side/
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/sundrask
    PATTERN ".*" EXCLUDE)
