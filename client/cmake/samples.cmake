# The sample records beside the program: ${TOVEL_BIN_DIR}/samples, where the
# open dialog looks when the user has no record folder yet. They are made by
# data/samples/make_samples.sh and kept in the sources; only the records are
# copied, not the script and its UTF-8 sources.
file(GLOB TOVEL_SAMPLE_FILES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/../data/samples/*.pgn
     ${CMAKE_CURRENT_SOURCE_DIR}/../data/samples/*.gib
     ${CMAKE_CURRENT_SOURCE_DIR}/../data/samples/*.fen)
set(TOVEL_SAMPLE_OUTPUTS)
foreach(src IN LISTS TOVEL_SAMPLE_FILES)
  get_filename_component(name ${src} NAME)
  set(dst ${TOVEL_BIN_DIR}/samples/${name})
  add_custom_command(OUTPUT ${dst} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${dst} DEPENDS ${src})
  list(APPEND TOVEL_SAMPLE_OUTPUTS ${dst})
endforeach()
add_custom_target(tovel_samples ALL DEPENDS ${TOVEL_SAMPLE_OUTPUTS})
add_dependencies(tovel tovel_samples)
