# One place for the warning flags and the build-path independence of every
# target this project compiles. Targets link it PRIVATE, behind
# $<BUILD_INTERFACE:...>, so it never reaches an installed package.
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

# scene_resolution_add_library(<name> <source>...)
#
# A static library of this project's build: C++20, the warnings above, and
# its headers included by their path from the source root
# ("platform/file_io.h").
function(scene_resolution_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_link_libraries(${name} PRIVATE $<BUILD_INTERFACE:scene_resolution_warnings>)
endfunction()
