# The link measurements with the real engine (not a test: figures vary by
# machine). Run build/release/bin/tovel_link_bench.
add_executable(tovel_link_bench ${CMAKE_CURRENT_SOURCE_DIR}/link_bench.cpp)
target_link_libraries(tovel_link_bench PRIVATE tovel_core)
target_precompile_headers(tovel_link_bench REUSE_FROM tovel_core)
target_include_directories(tovel_link_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
set_target_properties(tovel_link_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOVEL_BIN_DIR})
