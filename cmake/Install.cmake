# Installed layout: the program and its side files together in lib/sundrask (the program looks
# for Samples, pointer files and skin beside its own binary), a launcher link on bin/, the
# desktop entry and the icon in the hicolor theme.
include(GNUInstallDirs)

set(SUNDRASK_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/sundrask)
install(TARGETS sundrask RUNTIME DESTINATION ${SUNDRASK_INSTALL_DIR})
install(CODE "
    set(bin_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin_dir}\")
    file(CREATE_LINK \"../${SUNDRASK_INSTALL_DIR}/sundrask\" \"\${bin_dir}/sundrask\" SYMBOLIC)
")

install(FILES resources/sundrask.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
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
set(CPACK_PACKAGE_INSTALL_DIRECTORY sundrask)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6widgets6 (>= 6.2), qt6-qpa-plugins, sox, libsox-fmt-mp3, libtag1v5, fonts-liberation")
include(CPack)
