# Stands in for a test whose tool is not installed: fails, naming the tool.
message(FATAL_ERROR "not installed: ${TOOL}; the patched shaders cannot be compiled and checked")
