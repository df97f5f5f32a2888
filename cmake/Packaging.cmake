# The Debian package (scripts/package.sh): the program, the composer and devcon under
# lib/vellumo with the demo scanner's configuration, vellumo on the PATH, the menu entry, the
# icon and the store metadata. The icon's PNG sizes and the screenshot are made by the script
# into VELLUMO_PACKAGE_MEDIA before CPack runs.
set(VELLUMO_PACKAGE_MEDIA "" CACHE PATH "Folder with icons/<size>.png and screenshot.png")
if(NOT VELLUMO_PACKAGE_MEDIA)
  return()
endif()
include(GNUInstallDirs)

set(program_dir ${CMAKE_INSTALL_LIBDIR}/vellumo)
install(TARGETS vellumo Joinaro devcon RUNTIME DESTINATION ${program_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/sane-demo DESTINATION ${program_dir})
# A relative link: applicationDirPath() resolves it to lib/vellumo, where the helpers are.
file(RELATIVE_PATH link_target /usr/${CMAKE_INSTALL_BINDIR} /usr/${program_dir}/vellumo)
file(CREATE_LINK ${link_target} ${PROJECT_BINARY_DIR}/vellumo-link SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/vellumo-link DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME vellumo)

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${packaging}/org.vellumo.Vellumo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/org.vellumo.Vellumo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/vellumo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${VELLUMO_PACKAGE_MEDIA}/icons/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vellumo.png)
endforeach()
install(FILES ${VELLUMO_PACKAGE_MEDIA}/screenshot.png DESTINATION ${CMAKE_INSTALL_DATADIR}/vellumo/screenshots
  RENAME main.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellumo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vellumo <support@vellumo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Document scanning: pictures and PDF from SANE and shared scanners")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugin and translations are loaded at run time, so shlibdeps cannot see them;
# sane-airscan is the SANE backend that lists eSCL and WSD scanners on the network.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, qt6-translations-l10n, fonts-wqy-microhei | fonts-noto-cjk, xdg-utils, sane-airscan")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sane-utils")
include(CPack)
