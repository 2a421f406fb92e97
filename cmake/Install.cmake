# Installed layout: the program and its side files together in lib/sundrask (the program looks
# for Samples, pointer files and skin beside its own binary), a launcher link on bin/, the
# desktop entry, its AppStream metadata, the icon in the hicolor theme, the manual page, and the
# changelog and copyright a Debian package carries.
include(GNUInstallDirs)

set(SUNDRASK_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/sundrask)
install(TARGETS sundrask RUNTIME DESTINATION ${SUNDRASK_INSTALL_DIR})
install(CODE "
    set(bin_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin_dir}\")
    file(CREATE_LINK \"../${SUNDRASK_INSTALL_DIR}/sundrask\" \"\${bin_dir}/sundrask\" SYMBOLIC)
")

# The desktop entry and the metadata share one id, the maker's domain reversed.
set(SUNDRASK_APP_ID example.halvorn.Sundrask)
install(FILES resources/${SUNDRASK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/${SUNDRASK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Compressed as Debian wants them: gzip -9, without a name or time stamp inside.
set(sundrask_gzipped)
foreach(source sundrask.1 package/changelog)
    get_filename_component(name ${source} NAME)
    set(output ${CMAKE_BINARY_DIR}/package/${name}.gz)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
        COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/resources/${source} > ${output}
        DEPENDS ${CMAKE_SOURCE_DIR}/resources/${source}
        COMMENT "Compressing ${name}")
    list(APPEND sundrask_gzipped ${output})
endforeach()
add_custom_target(sundrask_package_files ALL DEPENDS ${sundrask_gzipped})
install(FILES ${CMAKE_BINARY_DIR}/package/sundrask.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/package/changelog.gz resources/package/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The bash completion goes where bash-completion looks for it, below the data folder of the
# prefix installed into; its own pkg-config file says where (share/bash-completion/completions).
set(SUNDRASK_COMPLETIONS_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
    execute_process(
        COMMAND ${PKG_CONFIG_EXECUTABLE} --define-variable=datadir=@DATADIR@
                --variable=completionsdir bash-completion
        OUTPUT_VARIABLE completions_dir OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE completions_found ERROR_QUIET)
    if(completions_found EQUAL 0 AND completions_dir MATCHES "^@DATADIR@/(.+)$")
        set(SUNDRASK_COMPLETIONS_DIR ${CMAKE_INSTALL_DATADIR}/${CMAKE_MATCH_1})
    endif()
endif()
install(FILES resources/completion/sundrask DESTINATION ${SUNDRASK_COMPLETIONS_DIR})
install(FILES resources/icons/sundrask.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
    install(FILES resources/icons/sundrask-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME sundrask.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sundrask)
set(CPACK_PACKAGE_VENDOR "Halvorn")
set(CPACK_PACKAGE_CONTACT "Team Halvorn <support@halvorn.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Total playing time of a collection of MP3 files")
# The summary above becomes the first line; this is the extended description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Sundrask adds up how long a collection of MP3 files plays: single songs and
whole folders go into its two lists, by hand, by drag and drop, or with Open
With from a file manager, and SoX measures every song. The total is shown as
a clock time and in words, and can be copied or saved as a text file. The
lists are remembered between runs.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY sundrask)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6widgets6 (>= 6.2), qt6-qpa-plugins, sox, libsox-fmt-mp3, libtag1v5, fonts-liberation, libsqlite3-0 (>= 3.37)")
include(CPack)
