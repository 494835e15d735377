# The maker's addresses, set once when the build is configured. Every file that names one is
# made from these: the About message, the AppStream metainfo, the Debian copyright file and
# change log, and the package's maintainer, contact and home page. An address that is not set
# is named nowhere; the About message then points at the README instead, and the package names
# whoever built it.
#
#   DAYLOOM_WEB_ADDRESS  the web address (https://... or a bare host name, taken as https)
#   DAYLOOM_BUG_ADDRESS  the e-mail address for bug reports
#   DAYLOOM_MAINTAINER   the package's maintainer as "Name <e-mail>"; by default the Dayloom
#                        developers at the bug address, else the builder as Debian's tools
#                        name one (DEBFULLNAME and DEBEMAIL or EMAIL, else login@host)

include(GNUInstallDirs)

set(DAYLOOM_WEB_ADDRESS "" CACHE STRING "The maker's web address (none when empty)")
set(DAYLOOM_BUG_ADDRESS "" CACHE STRING "The e-mail address for bug reports (none when empty)")
set(DAYLOOM_MAINTAINER "" CACHE STRING
  "The package's maintainer, Name <e-mail> (the bug address, else the builder, when empty)")
# The example domains name no one: a build folder configured before the addresses were left
# empty still holds them in its cache.
foreach(address DAYLOOM_WEB_ADDRESS DAYLOOM_BUG_ADDRESS DAYLOOM_MAINTAINER)
  if(${address} MATCHES "example\\.(org|com|net)([/:>]|$)")
    message(WARNING "${address} ${${address}} names an example domain: left empty")
    get_property(doc CACHE ${address} PROPERTY HELPSTRING)
    set(${address} "" CACHE STRING "${doc}" FORCE)
  endif()
endforeach()

# Where the README lies once installed: the About message names it when there is no address.
set(DAYLOOM_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/dayloom)
if(WIN32)
  # The download holds it beside the executable.
  set(DAYLOOM_README_PLACE "README.txt beside dayloom.exe")
else()
  set(DAYLOOM_README_PLACE "${CMAKE_INSTALL_PREFIX}/${DAYLOOM_DOC_DIR}/README.md")
endif()

if(DAYLOOM_WEB_ADDRESS)
  set(DAYLOOM_ABOUT_WEB "${DAYLOOM_WEB_ADDRESS}")
  if(DAYLOOM_WEB_ADDRESS MATCHES "^[a-zA-Z][a-zA-Z0-9+.-]*://")
    set(DAYLOOM_WEB_URL "${DAYLOOM_WEB_ADDRESS}")
  else()
    set(DAYLOOM_WEB_URL "https://${DAYLOOM_WEB_ADDRESS}")
  endif()
  string(REGEX REPLACE "/+$" "" DAYLOOM_WEB_URL "${DAYLOOM_WEB_URL}")
else()
  set(DAYLOOM_ABOUT_WEB "${DAYLOOM_README_PLACE}")
  set(DAYLOOM_WEB_URL "")
endif()
if(DAYLOOM_BUG_ADDRESS)
  set(DAYLOOM_ABOUT_BUG "${DAYLOOM_BUG_ADDRESS}")
else()
  set(DAYLOOM_ABOUT_BUG "whoever built this copy, as that README says")
endif()

if(DAYLOOM_MAINTAINER)
  set(DAYLOOM_PACKAGE_MAINTAINER "${DAYLOOM_MAINTAINER}")
elseif(DAYLOOM_BUG_ADDRESS)
  set(DAYLOOM_PACKAGE_MAINTAINER "Dayloom developers <${DAYLOOM_BUG_ADDRESS}>")
else()
  set(builder_mail "$ENV{DEBEMAIL}")
  if(NOT builder_mail)
    set(builder_mail "$ENV{EMAIL}")
  endif()
  execute_process(COMMAND id -un OUTPUT_VARIABLE builder_login OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
  if(NOT builder_mail)
    cmake_host_system_information(RESULT builder_host QUERY FQDN)
    set(builder_mail "${builder_login}@${builder_host}")
  endif()
  set(builder_name "$ENV{DEBFULLNAME}")
  if(NOT builder_name)
    set(builder_name "${builder_login}")
  endif()
  if(builder_mail MATCHES "<")
    set(DAYLOOM_PACKAGE_MAINTAINER "${builder_mail}")
  else()
    set(DAYLOOM_PACKAGE_MAINTAINER "${builder_name} <${builder_mail}>")
  endif()
  # Good for a package of one's own; lintian, and so Debian, wants a mail host with a dot and
  # no root.
  message(STATUS "No bug address: the package's maintainer is the builder, ${DAYLOOM_PACKAGE_MAINTAINER}")
endif()

target_compile_definitions(dayloom_core PRIVATE
  DAYLOOM_WEB_ADDRESS="${DAYLOOM_ABOUT_WEB}" DAYLOOM_BUG_ADDRESS="${DAYLOOM_ABOUT_BUG}")

# The metainfo names only the addresses there are, and only web addresses (AppStream takes no
# mailto: for its URLs, so the bug address stays out). Its screenshot, too, must be on the web: it
# is announced only where the web address publishes desktop/screenshot.png.
set(DAYLOOM_METAINFO_URLS "")
set(DAYLOOM_METAINFO_SCREENSHOTS "")
set(DAYLOOM_COPYRIGHT_SOURCE "")
if(DAYLOOM_WEB_URL)
  string(APPEND DAYLOOM_METAINFO_URLS "  <url type=\"homepage\">${DAYLOOM_WEB_URL}/</url>\n")
  set(DAYLOOM_COPYRIGHT_SOURCE "Source: ${DAYLOOM_WEB_URL}/\n")
  # The picture's own size, read from its header (the width and height after the signature).
  file(READ ${CMAKE_CURRENT_LIST_DIR}/../desktop/screenshot.png header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 32 8 width_hex)
  string(SUBSTRING "${header}" 40 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  string(CONCAT DAYLOOM_METAINFO_SCREENSHOTS
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>The calendar, today's schedule, the repeating schedule and the next activity</caption>\n"
    "      <image type=\"source\" width=\"${width}\" height=\"${height}\">${DAYLOOM_WEB_URL}/screenshots/dayloom.png</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/../desktop/screenshot.png)

set(DAYLOOM_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../desktop/org.dayloom.Dayloom.metainfo.xml.in
  ${DAYLOOM_GENERATED_DIR}/org.dayloom.Dayloom.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../packaging/debian/copyright.in
  ${DAYLOOM_GENERATED_DIR}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../packaging/debian/changelog.in
  ${DAYLOOM_GENERATED_DIR}/changelog @ONLY)
