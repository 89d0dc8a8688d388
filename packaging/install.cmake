# Installing: the program, its manual page, the documents and an example
# karvel.cfg (`make install`, `cmake --install`, `make package`). Installing
# builds nothing: `make install` builds the two targets it needs first, so
# that no test is built for it.
#
# Modes do not depend on the umask of whoever installs or packages: every
# directory made is 0755, the program 0755, every other file 0644.
include(GNUInstallDirs)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(KARVEL_DIRECTORY_MODE OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
  WORLD_EXECUTE)
set(KARVEL_FILE_MODE OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${KARVEL_DIRECTORY_MODE})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${KARVEL_DIRECTORY_MODE})

# The maintainer named in the package, its copyright file and its
# changelog: set it here once (cmake -DKARVEL_MAINTAINER=..., or `make
# package MAINTAINER=...`); by default DEBFULLNAME and DEBEMAIL, as Debian's
# own tools take them.
if(DEFINED ENV{DEBEMAIL})
  set(KARVEL_DEFAULT_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(KARVEL_DEFAULT_MAINTAINER "KARVEL maintainers <karvel@karvel.invalid>")
endif()
set(KARVEL_MAINTAINER "${KARVEL_DEFAULT_MAINTAINER}" CACHE STRING
  "Name and address of the package's maintainer")
set(KARVEL_VERSION 5.10)

set(KARVEL_MAN_PAGE ${CMAKE_BINARY_DIR}/karvel.1.gz)
add_custom_command(OUTPUT ${KARVEL_MAN_PAGE}
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/man/karvel.1 > ${KARVEL_MAN_PAGE}
  DEPENDS ${CMAKE_SOURCE_DIR}/man/karvel.1
  COMMENT "Compressing the manual page")
add_custom_target(karvel_man ALL DEPENDS ${KARVEL_MAN_PAGE})

# The copyright file and the changelog a Debian package carries in its
# document directory (the changelog compressed, as the manual page).
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
set(KARVEL_CHANGELOG ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${KARVEL_CHANGELOG}
  COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/debian/changelog > ${KARVEL_CHANGELOG}
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
  COMMENT "Compressing the changelog")
add_custom_target(karvel_package_docs ALL DEPENDS ${KARVEL_CHANGELOG})
add_dependencies(karvel_man karvel_package_docs)

install(TARGETS karvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT karvel)
install(FILES ${KARVEL_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT karvel
  PERMISSIONS ${KARVEL_FILE_MODE})
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/debian/copyright ${KARVEL_CHANGELOG}
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT karvel PERMISSIONS ${KARVEL_FILE_MODE})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT karvel
  FILE_PERMISSIONS ${KARVEL_FILE_MODE} DIRECTORY_PERMISSIONS ${KARVEL_DIRECTORY_MODE}
  FILES_MATCHING PATTERN "*.md")
install(FILES ${CMAKE_SOURCE_DIR}/examples/karvel.cfg DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  COMPONENT karvel PERMISSIONS ${KARVEL_FILE_MODE})

# `make package`: a Debian package. Its runtime dependencies are worked out
# from the libraries the program links (dpkg-shlibdeps); the program in it is
# stripped (the build tree's keeps its debug symbols).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karvel)
set(CPACK_PACKAGE_VERSION ${KARVEL_VERSION})
set(CPACK_PACKAGE_CONTACT "${KARVEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file catalogue keeper for Fido-style BBS systems")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "keeps the FILES.BBS catalogues of a Fido-style BBS
 KARVEL keeps each file area's FILES.BBS catalogue in step with its
 directory and lets the sysop edit it, at the local terminal or as a
 door for a caller; batch exports of the listings run from cron.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libarchive is loaded when the first archive is read (platform/
# archive_reader.cc), and the terminfo library when a local terminal is set
# up (term/terminfo_calls.cc), so they are not among the libraries the
# program links: named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libarchive13, libtinfo6")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
include(CPack)
