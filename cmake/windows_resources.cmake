# The resources of dayloom.exe on Windows (packaging/windows/dayloom.rc.in), compiled by the
# cross toolchain's windres: the icon made by icotool (Debian's icoutils) from the desktop
# folder's PNG sizes, the largest kept as PNG as Explorer reads it, the version details and the
# manifest.
find_program(DAYLOOM_ICOTOOL icotool REQUIRED)
enable_language(RC)
set(DAYLOOM_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR}/../packaging/windows)
set(DAYLOOM_ICO ${CMAKE_CURRENT_BINARY_DIR}/dayloom.ico)
set(DAYLOOM_ICO_ARGS)
set(DAYLOOM_ICO_PNGS)
foreach(size IN LISTS DAYLOOM_ICON_SIZES)
  set(png ${DAYLOOM_DESKTOP_DIR}/icons/${size}x${size}/${DAYLOOM_APP_ID}.png)
  list(APPEND DAYLOOM_ICO_PNGS ${png})
  if(size EQUAL 256)
    list(APPEND DAYLOOM_ICO_ARGS -r ${png})
  else()
    list(APPEND DAYLOOM_ICO_ARGS ${png})
  endif()
endforeach()
add_custom_command(OUTPUT ${DAYLOOM_ICO}
  COMMAND ${DAYLOOM_ICOTOOL} -c -o ${DAYLOOM_ICO} ${DAYLOOM_ICO_ARGS}
  DEPENDS ${DAYLOOM_ICO_PNGS} VERBATIM)

set(DAYLOOM_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
set(DAYLOOM_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../LICENSE DAYLOOM_COPYRIGHT REGEX "^Copyright" LIMIT_COUNT 1)
set(DAYLOOM_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/dayloom.manifest)
configure_file(${DAYLOOM_WINDOWS_DIR}/dayloom.manifest ${DAYLOOM_MANIFEST} @ONLY)
configure_file(${DAYLOOM_WINDOWS_DIR}/dayloom.rc.in ${CMAKE_CURRENT_BINARY_DIR}/dayloom.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/dayloom.rc PROPERTIES
  OBJECT_DEPENDS "${DAYLOOM_ICO};${DAYLOOM_MANIFEST}")
target_sources(dayloom PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/dayloom.rc)
