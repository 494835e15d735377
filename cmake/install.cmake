# Installing Dayloom as a desktop application (cmake --install BUILD --prefix PREFIX) and
# packaging it as a Debian package (cpack -G DEB, see scripts/package.sh).

include(GNUInstallDirs)

set(DAYLOOM_APP_ID org.dayloom.Dayloom)
set(DAYLOOM_DESKTOP_DIR ${CMAKE_CURRENT_LIST_DIR}/../desktop)
set(DAYLOOM_ICON_SIZES 16 22 24 32 48 64 128 256)

# The program knows an installed copy of itself by its desktop entry, found where the
# installation puts it relative to the executable (../share/applications/... by default); on
# Windows by the marker the installer writes beside dayloom.exe (packaging/windows/dayloom.nsi).
if(WIN32)
  set(DAYLOOM_INSTALLED_ENTRY dayloom-installed.txt)
else()
  file(RELATIVE_PATH DAYLOOM_INSTALLED_ENTRY ${CMAKE_INSTALL_FULL_BINDIR}
    ${CMAKE_INSTALL_FULL_DATADIR}/applications/${DAYLOOM_APP_ID}.desktop)
endif()
foreach(target dayloom_platform dayloom_qt)
  target_compile_definitions(${target} PRIVATE DAYLOOM_VERSION="${PROJECT_VERSION}"
    DAYLOOM_APP_ID="${DAYLOOM_APP_ID}" DAYLOOM_INSTALLED_ENTRY="${DAYLOOM_INSTALLED_ENTRY}")
endforeach()

# The small window icons are compiled into the executable, so the first window has its icon
# before any icon theme is looked up.
target_sources(dayloom PRIVATE ${DAYLOOM_DESKTOP_DIR}/dayloom.qrc)
set_target_properties(dayloom PROPERTIES AUTORCC ON)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_resources.cmake)
endif()

install(TARGETS dayloom RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${DAYLOOM_DESKTOP_DIR}/${DAYLOOM_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DAYLOOM_GENERATED_DIR}/${DAYLOOM_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DAYLOOM_DESKTOP_DIR}/${DAYLOOM_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS DAYLOOM_ICON_SIZES)
  install(FILES ${DAYLOOM_DESKTOP_DIR}/icons/${size}x${size}/${DAYLOOM_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(DAYLOOM_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/../packaging)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../README.md ${CMAKE_CURRENT_LIST_DIR}/../LICENSE
  ${DAYLOOM_GENERATED_DIR}/copyright DESTINATION ${DAYLOOM_DOC_DIR})

# The manual page and the change log are installed compressed as Debian wants them: gzip -9
# without a time stamp, made when the build is configured (the change log with its maintainer,
# cmake/addresses.cmake).
foreach(doc ${DAYLOOM_PACKAGING_DIR}/dayloom.1 ${DAYLOOM_GENERATED_DIR}/changelog)
  get_filename_component(name ${doc} NAME)
  execute_process(COMMAND gzip -9nc ${doc}
    OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DAYLOOM_PACKAGING_DIR}/dayloom.1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dayloom.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${DAYLOOM_DOC_DIR})

# The menu entry starts dayloom by name: an installation into a folder that is not on the PATH
# says so. A staging installation (DESTDIR, the package's) is no one's PATH.
install(CODE "
  set(dayloom_bin \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  get_filename_component(dayloom_bin \"\${dayloom_bin}\" ABSOLUTE)
  set(dayloom_on_path FALSE)
  string(REPLACE \":\" \";\" dayloom_path \"\$ENV{PATH}\")
  foreach(dir IN LISTS dayloom_path)
    if(dir)
      get_filename_component(dir \"\${dir}\" ABSOLUTE)
      if(dir STREQUAL dayloom_bin)
        set(dayloom_on_path TRUE)
      endif()
    endif()
  endforeach()
  if(NOT dayloom_on_path AND \"\$ENV{DESTDIR}\" STREQUAL \"\")
    message(STATUS \"Note: \${dayloom_bin} is not on the PATH, and the menu entry starts dayloom by name: add it to the PATH (see Install in the README)\")
  endif()
")

# Installing needs only the executable: the tests are not built for it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_PACKAGE_NAME dayloom)
set(CPACK_PACKAGE_VENDOR "The Dayloom developers")
set(CPACK_PACKAGE_CONTACT "${DAYLOOM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop day planner")
set(CPACK_PACKAGE_DESCRIPTION
  "Dayloom shows a month calendar with week numbers and keeps a free-text note for
any day. Next to the calendar it offers today's schedule, a weekly repeating
schedule and a countdown to the next activity in a compact window that stays
on top. Everything is kept as plain text files in the user's own data folder.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_LIST_DIR}/../LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(DAYLOOM_WEB_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${DAYLOOM_WEB_URL}/)
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The free faces that stand in for the fonts the program names (src/platform/free_faces.cpp).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation | fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-comic-neue")
# The removal tells of what it leaves in the users' folders.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${DAYLOOM_PACKAGING_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
