# Install rules and the CMake package SceneResolution:
#   find_package(SceneResolution CONFIG REQUIRED)
# gives SceneResolution::scene_mapping (headers and library),
# SceneResolution::scene_shader_patch and SceneResolution::scene_shader_lint
# (the patcher and its lint, imported executables) and
# scene_resolution_patch_shaders(). The package is relocatable, and a
# 1.x package satisfies any request for 1.y with y <= x.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SCENE_RESOLUTION_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/SceneResolution" CACHE STRING
  "Where the CMake package files of SceneResolution are installed, relative to the prefix")

install(TARGETS scene_resolution_mapping scene_shader_patch scene_shader_lint
  EXPORT SceneResolutionTargets
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/scene_mapping/scene_mapping.h"
  "${PROJECT_SOURCE_DIR}/scene_mapping/scene_frame.h"
  "${PROJECT_SOURCE_DIR}/scene_mapping/scene_resolution_constants.h"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/scene_mapping")

# A program for users to run, not something to link or call from CMake.
install(TARGETS scene_mapping_check RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

install(EXPORT SceneResolutionTargets
  NAMESPACE SceneResolution::
  FILE SceneResolutionTargets.cmake
  DESTINATION "${SCENE_RESOLUTION_INSTALL_CMAKEDIR}")

configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/SceneResolutionConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/SceneResolutionConfig.cmake"
  INSTALL_DESTINATION "${SCENE_RESOLUTION_INSTALL_CMAKEDIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/SceneResolutionConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}"
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/SceneResolutionConfig.cmake"
  "${PROJECT_BINARY_DIR}/SceneResolutionConfigVersion.cmake"
  "${CMAKE_CURRENT_LIST_DIR}/SceneResolutionPatchShaders.cmake"
  DESTINATION "${SCENE_RESOLUTION_INSTALL_CMAKEDIR}")
