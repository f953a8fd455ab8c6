# SPDX-License-Identifier: MIT

# One place for the warning flags and the build-path independence of every
# target this project compiles. Targets link it PRIVATE, behind
# $<BUILD_INTERFACE:...>, so it never reaches an installed package.
include_guard(GLOBAL)
add_library(scene_resolution_warnings INTERFACE)
if(MSVC)
  target_compile_options(scene_resolution_warnings INTERFACE /W4 /permissive-)
  if(SCENE_RESOLUTION_WARNINGS_AS_ERRORS)
    target_compile_options(scene_resolution_warnings INTERFACE /WX)
  endif()
else()
  target_compile_options(scene_resolution_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion)
  if(SCENE_RESOLUTION_WARNINGS_AS_ERRORS)
    target_compile_options(scene_resolution_warnings INTERFACE -Werror)
  endif()
  # __FILE__ and debug paths name sources relative to the source tree, so
  # outputs that print them are the same wherever the checkout lies.
  target_compile_options(scene_resolution_warnings INTERFACE
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=")
endif()
