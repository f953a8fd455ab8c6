# Stands in for a test whose tool is not installed: fails, naming TOOL and
# PURPOSE, what cannot be tested without it.
message(FATAL_ERROR "not installed: ${TOOL}; ${PURPOSE}")
