# SPDX-License-Identifier: MIT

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

# Each library's headers are its file set HEADERS (scene_mapping/CMakeLists.txt),
# installed under the include directory by their path from the source root,
# which is also the include directory the exported target names.
install(TARGETS scene_resolution_mapping scene_shader_patch scene_shader_lint
  EXPORT SceneResolutionTargets
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  FILE_SET HEADERS DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")

# The API adapters, where the build has them: each target, with its header,
# in an export file of its own, which the package's config file includes
# only where that API's headers are found (see SceneResolutionConfig.cmake.in),
# so that a consumer without them still gets SceneResolution::scene_mapping.
foreach(adapter IN ITEMS vulkan:Vulkan d3d12:D3D12)
  string(REPLACE ":" ";" adapter "${adapter}")
  list(GET adapter 0 api)
  list(GET adapter 1 export)
  if(TARGET scene_resolution_frame_${api})
    install(TARGETS scene_resolution_frame_${api} EXPORT SceneResolution${export}Targets
      FILE_SET HEADERS DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
    install(EXPORT SceneResolution${export}Targets
      NAMESPACE SceneResolution::
      FILE SceneResolution${export}Targets.cmake
      DESTINATION "${SCENE_RESOLUTION_INSTALL_CMAKEDIR}")
  endif()
endforeach()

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

# The licence, where distributions look for it.
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# scene-resolution.pc, for builds that do not use CMake:
#   c++ -std=c++20 renderer.cc $(pkg-config --cflags --libs scene-resolution)
# The headers and the mapping library. Like the CMake package it is
# relocatable: its paths are relative to the file's own place (${pcfiledir}),
# unless the install directories are absolute.
function(_scene_resolution_pkg_config_dir var dir)
  if(IS_ABSOLUTE "${dir}")
    set(${var} "${dir}" PARENT_SCOPE)
  else()
    set(${var} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
set(SCENE_RESOLUTION_INSTALL_PKGCONFIGDIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig" CACHE STRING
  "Where scene-resolution.pc is installed, relative to the prefix")
if(IS_ABSOLUTE "${SCENE_RESOLUTION_INSTALL_PKGCONFIGDIR}")
  set(_pc_prefix "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH _pc_prefix "/${SCENE_RESOLUTION_INSTALL_PKGCONFIGDIR}" "/")
  string(REGEX REPLACE "/$" "" _pc_prefix "\${pcfiledir}/${_pc_prefix}")
endif()
_scene_resolution_pkg_config_dir(_pc_libdir "${CMAKE_INSTALL_LIBDIR}")
_scene_resolution_pkg_config_dir(_pc_includedir "${CMAKE_INSTALL_INCLUDEDIR}")
file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/scene-resolution.pc" CONTENT "prefix=${_pc_prefix}
libdir=${_pc_libdir}
includedir=${_pc_includedir}

Name: SceneResolution
Description: ${PROJECT_DESCRIPTION} (the mapping library; needs C++20)
Version: ${PROJECT_VERSION}
Cflags: -I\${includedir}
Libs: -L\${libdir} -l$<TARGET_FILE_BASE_NAME:scene_resolution_mapping>
")
install(FILES "${PROJECT_BINARY_DIR}/scene-resolution.pc"
  DESTINATION "${SCENE_RESOLUTION_INSTALL_PKGCONFIGDIR}")
