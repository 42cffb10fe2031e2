# Packages made by `cpack` in a build folder: a .deb of the Qt program on Linux, a .zip holding
# the static corvanta.exe on Windows. Only the program's own files go in (component
# "corvanta"), whatever else the build may install. On Linux the target `portable-archive`
# makes the .tar.gz that runs on any desktop Linux.

set(CORVANTA_PACKAGE_RESOURCES ${CMAKE_SOURCE_DIR}/resources)
if(NOT WIN32)
  # What software centres show: the .deb and the portable archive both carry it.
  set(CORVANTA_METAINFO ${CMAKE_BINARY_DIR}/generated/org.example.Corvanta.metainfo.xml)
  configure_file(${CORVANTA_PACKAGE_RESOURCES}/org.example.Corvanta.metainfo.xml.in
                 ${CORVANTA_METAINFO} @ONLY)
endif()

if(TARGET corvanta)
  if(WIN32)
    install(TARGETS corvanta corvanta_console RUNTIME DESTINATION . COMPONENT corvanta)
  else()
    install(TARGETS corvanta RUNTIME DESTINATION bin COMPONENT corvanta)
    install(FILES ${CORVANTA_PACKAGE_RESOURCES}/corvanta.desktop
            DESTINATION share/applications COMPONENT corvanta)
    install(FILES ${CORVANTA_METAINFO} DESTINATION share/metainfo COMPONENT corvanta)
    foreach(size 32 48 256)
      install(FILES ${CORVANTA_PACKAGE_RESOURCES}/anchor-${size}.png
              DESTINATION share/icons/hicolor/${size}x${size}/apps
              RENAME corvanta.png COMPONENT corvanta)
    endforeach()
  endif()
  if(EXISTS ${CMAKE_SOURCE_DIR}/README.md)
    if(WIN32)
      install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION . COMPONENT corvanta)
    else()
      install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/corvanta
              COMPONENT corvanta)
    endif()
  endif()
endif()

if(TARGET corvanta AND NOT WIN32)
  # The Qt the program was built with, for its plugins and its translations.
  find_package(Qt6 REQUIRED COMPONENTS Core)
  add_custom_target(portable-archive
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-portable-archive $<TARGET_FILE:corvanta>
            ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS} ${CORVANTA_METAINFO}
            ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/packages
            ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}
    COMMENT "Making the portable archive"
    VERBATIM)
  add_dependencies(portable-archive corvanta)
endif()

set(CPACK_PACKAGE_NAME corvanta)
set(CPACK_PACKAGE_VENDOR "Corvanta")
set(CPACK_PACKAGE_CONTACT "Corvanta <corvanta@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Shows and changes the ship and soldier limits of ANNO 1503 savegames")
set(CPACK_PACKAGE_HOMEPAGE_URL "${CORVANTA_MAKER_URL}")
set(CPACK_COMPONENTS_ALL corvanta)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_PACKAGE_FILE_NAME corvanta-${PROJECT_VERSION}-windows-x86_64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL OFF)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The Qt 6, yaml-cpp and C++ runtime packages, as dpkg-shlibdeps finds them from the program.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS wine)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Corvanta finds a Wine installation of the 2003 strategy game ANNO 1503, lists the\n\
player profiles and their savegames by the names the game shows, and lets the player\n\
read and change the two limits every savegame holds: ships and soldiers.")
endif()

include(CPack)
