# What a packager's install holds, checked in a temporary DESTDIR. Not under the sanitizers:
# it installs the ordinary build.
add_test(NAME install_check
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_check.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
          ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR} ${CMAKE_INSTALL_MANDIR}
          ${CMAKE_CURRENT_SOURCE_DIR}/installed_files.txt)
set_tests_properties(install_check PROPERTIES LABELS nosan TIMEOUT 120)
