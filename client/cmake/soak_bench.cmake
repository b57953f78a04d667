# The soak run of the whole client with the real engines (a measurement, not
# a test: it takes many minutes). scripts/soak.sh builds it under the
# sanitizers in build/soak and runs it on a virtual display.
add_executable(tovel_soak_bench EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/soak_bench.cpp)
target_link_libraries(tovel_soak_bench PRIVATE tovel_core)
target_precompile_headers(tovel_soak_bench REUSE_FROM tovel_core)
set_target_properties(tovel_soak_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOVEL_BIN_DIR})
add_dependencies(tovel_soak_bench tovel_runtime_files tovel_cache_template tovel_samples)
