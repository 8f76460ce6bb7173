# Installs the manual page and the package's changelog, compressed as Debian
# packages keep them (gzip -9 without a time stamp), with the manual page's
# paths to the demo card file naming the prefix being installed to: the
# page is written for /usr, the .deb's prefix, and says /usr/local/share
# after `make install` with the default prefix.
# Run by `cmake --install` (and cpack) with SOURCE_DIR, DATADIR, MANDIR and
# DOCDIR set; CMAKE_INSTALL_PREFIX and DESTDIR are the install's own.

set(root "${CMAKE_INSTALL_PREFIX}")  # file(INSTALL) puts DESTDIR in front
file(READ "${SOURCE_DIR}/docs/nolk.1" page)
string(REPLACE "/usr/share/nolk/" "${CMAKE_INSTALL_PREFIX}/${DATADIR}/nolk/" page "${page}")
set(work "${CMAKE_CURRENT_BINARY_DIR}/install-docs")
file(MAKE_DIRECTORY "${work}")
file(WRITE "${work}/nolk.1" "${page}")
configure_file("${SOURCE_DIR}/packaging/changelog" "${work}/changelog" COPYONLY)

foreach(entry "nolk.1;${MANDIR}/man1" "changelog;${DOCDIR}")
  list(GET entry 0 name)
  list(GET entry 1 directory)
  execute_process(COMMAND gzip -9nf "${work}/${name}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${name}: ${status}")
  endif()
  file(INSTALL "${work}/${name}.gz" DESTINATION "${root}/${directory}"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
