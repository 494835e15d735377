# Calendar sync's network and secret store (src/caldav_module): Qt Network and QtKeychain in a
# module that the program loads only when a calendar address is set, after the first paint, so
# no start without sync maps them. Where QtKeychain is not found (the Windows build) the module
# keeps no password: it is asked once a run.

set(DAYLOOM_SYNC_MODULE_FILE dayloom_caldav${CMAKE_SHARED_MODULE_SUFFIX})
target_compile_definitions(dayloom_core PRIVATE DAYLOOM_SYNC_MODULE_FILE="${DAYLOOM_SYNC_MODULE_FILE}")

find_package(Qt6 QUIET COMPONENTS Network)
if(NOT WIN32)
  find_package(Qt6Keychain QUIET)
endif()
if(TARGET Qt6::Network)
  add_library(dayloom_caldav MODULE ${DAYLOOM_SYNC_MODULE_SOURCES})
  set_target_properties(dayloom_caldav PROPERTIES PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_include_directories(dayloom_caldav PRIVATE src)
  target_link_libraries(dayloom_caldav PRIVATE Qt6::Network Qt6::Core)
  if(TARGET qt6keychain)
    target_sources(dayloom_caldav PRIVATE ${DAYLOOM_SYNC_SECRETS_KEYCHAIN})
    target_link_libraries(dayloom_caldav PRIVATE qt6keychain)
  else()
    if(NOT WIN32)
      message(WARNING "QtKeychain not found (qtkeychain-qt6-dev): calendar sync keeps no password")
    endif()
    target_sources(dayloom_caldav PRIVATE ${DAYLOOM_SYNC_SECRETS_NONE})
  endif()
  install(TARGETS dayloom_caldav LIBRARY DESTINATION ${DAYLOOM_MODULE_INSTALL_DIR}
    RUNTIME DESTINATION ${DAYLOOM_MODULE_INSTALL_DIR})
  add_dependencies(dayloom dayloom_caldav)
else()
  message(WARNING "Qt Network not found: the calendar sync module is not built")
endif()
