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

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(LIBICAL IMPORTED_TARGET libical)
endif()
if(LIBICAL_FOUND)
  add_library(dayloom_ical MODULE src/ical_module/libical_engine.cpp)
  set_target_properties(dayloom_ical PROPERTIES PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_include_directories(dayloom_ical PRIVATE src)
  target_link_libraries(dayloom_ical PRIVATE PkgConfig::LIBICAL Qt6::Core)
  install(TARGETS dayloom_ical LIBRARY DESTINATION ${DAYLOOM_MODULE_INSTALL_DIR}
    RUNTIME DESTINATION ${DAYLOOM_MODULE_INSTALL_DIR})
  # The module comes with the program wherever the program is built.
  add_dependencies(dayloom dayloom_ical)
  set(DAYLOOM_HAVE_CALENDAR_MODULE ON)
else()
  message(WARNING "libical not found (libical-dev): the calendar module is not built, and the "
    "calendar items of the File menu say it is missing")
  set(DAYLOOM_HAVE_CALENDAR_MODULE OFF)
endif()
