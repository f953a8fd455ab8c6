# Stands in for a test whose tool is not installed: fails, naming the tool and
# PURPOSE, what cannot be tested without it.
if(NOT PURPOSE)
  set(PURPOSE "the patched shaders cannot be compiled and checked")
endif()
message(FATAL_ERROR "not installed: ${TOOL}; ${PURPOSE}")
