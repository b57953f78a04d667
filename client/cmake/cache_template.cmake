# The template of the best-move cache: ${TOVEL_BIN_DIR}/tovel.sqlite3, made
# from the committed SQL script with the sqlite3 command-line tool, so that
# no binary database is kept in the sources. The client copies it into the
# per-user folder on first start.
find_program(TOVEL_SQLITE3_TOOL sqlite3)
if(NOT TOVEL_SQLITE3_TOOL)
  message(FATAL_ERROR "The sqlite3 command-line tool is needed to build the cache template tovel.sqlite3 "
                      "(Debian package sqlite3; scripts/install-deps.sh installs it).")
endif()

set(TOVEL_CACHE_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/../data/cache/tovel_sqlite3.sql)
set(TOVEL_CACHE_TEMPLATE ${TOVEL_BIN_DIR}/tovel.sqlite3)
set(TOVEL_CACHE_PARTIAL ${CMAKE_CURRENT_BINARY_DIR}/tovel.sqlite3.partial)

# Built beside the target and renamed at the end: a failed run never leaves a
# half-made template where the program looks for it.
add_custom_command(
  OUTPUT ${TOVEL_CACHE_TEMPLATE}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${TOVEL_CACHE_PARTIAL}
  COMMAND ${TOVEL_SQLITE3_TOOL} -bail ${TOVEL_CACHE_PARTIAL} ".read \"${TOVEL_CACHE_SCRIPT}\""
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOVEL_BIN_DIR}
  COMMAND ${CMAKE_COMMAND} -E rename ${TOVEL_CACHE_PARTIAL} ${TOVEL_CACHE_TEMPLATE}
  DEPENDS ${TOVEL_CACHE_SCRIPT}
  COMMENT "Building the cache template tovel.sqlite3"
  VERBATIM)
add_custom_target(tovel_cache_template ALL DEPENDS ${TOVEL_CACHE_TEMPLATE})
add_dependencies(tovel tovel_cache_template)
# The cache's tests install and check the template the build makes.
add_dependencies(tovel_best_move_cache_tests tovel_cache_template)

# The cache measurement (tools/) reads the template too.
add_dependencies(tovel_cache_bench tovel_cache_template)
