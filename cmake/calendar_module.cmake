# The calendar files' writer and reader: libical behind the program's own interface
# (src/ical), in a module the program loads the first time it makes or compares a calendar
# file, so a start never maps libical. Installed beside the executable's libraries; a build
# without libical has no module, and the calendar items report it missing.

include(GNUInstallDirs)
if(WIN32)
  # The download is one folder: the module stands beside dayloom.exe.
  set(DAYLOOM_MODULE_INSTALL_DIR ${CMAKE_INSTALL_BINDIR})
else()
  set(DAYLOOM_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/dayloom)
endif()
file(RELATIVE_PATH DAYLOOM_MODULE_RELATIVE_DIR ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
  ${CMAKE_INSTALL_PREFIX}/${DAYLOOM_MODULE_INSTALL_DIR})
if(DAYLOOM_MODULE_RELATIVE_DIR STREQUAL "")
  set(DAYLOOM_MODULE_RELATIVE_DIR .)
endif()
set(DAYLOOM_MODULE_FILE dayloom_ical${CMAKE_SHARED_MODULE_SUFFIX})
target_compile_definitions(dayloom_core PRIVATE
  DAYLOOM_MODULE_RELATIVE_DIR="${DAYLOOM_MODULE_RELATIVE_DIR}"
  DAYLOOM_MODULE_FILE="${DAYLOOM_MODULE_FILE}" DAYLOOM_VERSION="${PROJECT_VERSION}")

if(WIN32)
  # A libical cross-built for Windows (scripts/windows.sh builds it from Debian's source into its
  # cache, static, with libical's own zone data): never the build machine's own.
  find_path(DAYLOOM_WINDOWS_LIBICAL_INCLUDE libical/ical.h PATHS ${DAYLOOM_WINDOWS_LIBICAL}/include
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_library(DAYLOOM_WINDOWS_LIBICAL_LIBRARY NAMES libical.a ical PATHS ${DAYLOOM_WINDOWS_LIBICAL}/lib
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(DAYLOOM_WINDOWS_LIBICAL AND DAYLOOM_WINDOWS_LIBICAL_INCLUDE AND DAYLOOM_WINDOWS_LIBICAL_LIBRARY)
    add_library(dayloom_libical INTERFACE)
    target_include_directories(dayloom_libical INTERFACE ${DAYLOOM_WINDOWS_LIBICAL_INCLUDE})
    target_link_libraries(dayloom_libical INTERFACE ${DAYLOOM_WINDOWS_LIBICAL_LIBRARY})
    target_compile_definitions(dayloom_libical INTERFACE LIBICAL_ICAL_STATIC_DEFINE)
    set(LIBICAL_FOUND ON)
  endif()
else()
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(LIBICAL IMPORTED_TARGET libical)
  endif()
  if(LIBICAL_FOUND)
    add_library(dayloom_libical ALIAS PkgConfig::LIBICAL)
  endif()
endif()
if(LIBICAL_FOUND)
  add_library(dayloom_ical MODULE ${DAYLOOM_CALENDAR_MODULE_SOURCES})
  set_target_properties(dayloom_ical PROPERTIES PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_include_directories(dayloom_ical PRIVATE src)
  target_link_libraries(dayloom_ical PRIVATE dayloom_libical Qt6::Core)
  install(TARGETS dayloom_ical LIBRARY DESTINATION ${DAYLOOM_MODULE_INSTALL_DIR}
    RUNTIME DESTINATION ${DAYLOOM_MODULE_INSTALL_DIR})
  # The module comes with the program wherever the program is built.
  add_dependencies(dayloom dayloom_ical)
  if(WIN32)
    # libical's own zone data beside the module, as the download holds it.
    add_custom_command(TARGET dayloom_ical POST_BUILD COMMAND ${CMAKE_COMMAND} -E copy_directory
      ${DAYLOOM_WINDOWS_LIBICAL}/share/libical/zoneinfo ${CMAKE_BINARY_DIR}/zoneinfo)
  endif()
  set(DAYLOOM_HAVE_CALENDAR_MODULE ON)
else()
  message(WARNING "libical not found (libical-dev): the calendar module is not built, and the "
    "calendar items of the File menu say it is missing")
  set(DAYLOOM_HAVE_CALENDAR_MODULE OFF)
endif()
