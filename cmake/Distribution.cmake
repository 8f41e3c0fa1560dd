# The programs, their examples and their desktop integration, beside the
# libraries of Package.cmake, and `make package`'s Debian package (CPack) of
# all of it:
#   bin/            KestrovaStudio, Project1, TarvelDemo, kestrova-demo (starts a
#                   demonstration in a data folder of the user's own)
#   share/kestrova-tarvel/examples/        the studio's example documents
#   share/kestrova-tarvel/examples/apps/   the example applications of docs/GUIDE.md
#   share/applications, share/icons/hicolor, share/mime/packages: the menu
#                   entries, their icons and the MIME type of stored forms
#                   (*.dfm, application/x-kestrova-form), which opens them in the studio
foreach(program KestrovaStudio Project1 TarvelDemo)
  if(TARGET ${program})
    # The record store is a shared library (its server backend plugin shares it):
    # the programs find it beside them wherever the tree is installed or unpacked.
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(PROGRAMS ${PROJECT_SOURCE_DIR}/desktop/kestrova-demo DESTINATION ${CMAKE_INSTALL_BINDIR})
set(KV_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/kestrova-tarvel)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${KV_SHARE_DIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/docs/GUIDE.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrova-tarvel)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/kestrova-studio.desktop ${PROJECT_SOURCE_DIR}/desktop/kestrova-demo.desktop
              ${PROJECT_SOURCE_DIR}/desktop/tarvel-demo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/kestrova-form.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/icons/kestrova-studio.svg ${PROJECT_SOURCE_DIR}/desktop/icons/kestrova-demo.svg
              ${PROJECT_SOURCE_DIR}/desktop/icons/tarvel-demo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/icons/application-x-kestrova-form.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)

# The Debian package. The libraries are static, so the package is for building
# programs: it depends on the development packages the CMake package finds, and
# dpkg-shlibdeps adds the shared libraries the programs load.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrova-tarvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.0)
set(CPACK_PACKAGE_CONTACT "Kestrova and Tarvel developers <kestrova-tarvel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Kestrova and Tarvel components for Qt 6 Widgets, with the studio and demonstrations")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two suites of desktop components over a component framework for Qt 6
Widgets and a record store: package panels with flows and class diagrams
(Kestrova), and data components over data files or server tables (Tarvel).
Holds the libraries, their headers and CMake package
(find_package(KestrovaTarvel)), the designer KestrovaStudio, the
demonstrations and the examples.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-base-dev, libsqlite3-dev, libsodium-dev, libpq-dev, pkgconf | pkg-config, cmake")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
