# Installing and packaging: both programs, the desktop entry and the icon where a Debian
# desktop looks for them, and a .deb (cpack -G DEB) whose dependencies name the runtime
# packages: those of the linked libraries (found by dpkg-shlibdeps), the Qt platform
# plugins, which the program loads at run time instead of linking, and Qt's own translations,
# which give Qt's dialogs and calendars the program's language. libofx7, found by
# dpkg-shlibdeps, also ships the DTDs by which the OFX library reads statements.
include(GNUInstallDirs)

if(TARGET plumeth)
  install(TARGETS plumeth RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS plumeth-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/plumeth.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/images/app-icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps
        RENAME plumeth.png)

set(CPACK_PACKAGE_NAME plumeth)
set(CPACK_PACKAGE_VENDOR "Plumeth")
set(CPACK_PACKAGE_CONTACT "Plumeth developers <plumeth@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Personal finance ledger in one password-protected file")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
include(CPack)
