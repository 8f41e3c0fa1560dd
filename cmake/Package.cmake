# `cmake --install` puts the public headers, the libraries and the package
# configuration under the prefix; another project then writes
# find_package(KestrovaTarvel) and links KestrovaTarvel::<library>.
include(CMakePackageConfigHelpers)
set(KV_PACKAGE_LIBRARIES recordstore framework render flow filedata datacontrols classmodel editors)
set(KV_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/KestrovaTarvel)

# A sanitizer build's libraries need the sanitizers' runtime in the program too.
if(KV_SANITIZE)
  target_link_options(framework INTERFACE $<INSTALL_INTERFACE:-fsanitize=address,undefined>)
endif()

install(TARGETS ${KV_PACKAGE_LIBRARIES} EXPORT KestrovaTarvelTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${KV_INSTALL_INCLUDEDIR})
# The record store's server backend, opened from beside the record store's library.
install(TARGETS recordstore_pg LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The headers of every library folder, in their sub-folders (framework/core/...); the
# record store's src/, the tools and the private headers (*_p.h) stay behind.
foreach(folder recordstore framework flow render filedata datacontrols classmodel editors)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION ${KV_INSTALL_INCLUDEDIR}/${folder}
    FILES_MATCHING PATTERN "*.h"
    PATTERN "*_p.h" EXCLUDE PATTERN src EXCLUDE PATTERN tools EXCLUDE PATTERN fuzz EXCLUDE)
endforeach()
install(EXPORT KestrovaTarvelTargets NAMESPACE KestrovaTarvel:: DESTINATION ${KV_PACKAGE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KestrovaTarvelConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/KestrovaTarvelConfig.cmake INSTALL_DESTINATION ${KV_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/KestrovaTarvelConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/KestrovaTarvelConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/KestrovaTarvelConfigVersion.cmake DESTINATION ${KV_PACKAGE_DIR})
