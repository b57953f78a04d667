# The documentation beside the program: ${TOVEL_BIN_DIR}/README.md, which the
# about window links to, with the picture it shows (docs/tovel-game.png, kept
# at the same place relative to it).
set(TOVEL_DOCUMENTATION_OUTPUTS)
foreach(name IN ITEMS README.md docs/tovel-game.png)
  set(src ${CMAKE_CURRENT_SOURCE_DIR}/../${name})
  set(dst ${TOVEL_BIN_DIR}/${name})
  add_custom_command(OUTPUT ${dst} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${dst} DEPENDS ${src})
  list(APPEND TOVEL_DOCUMENTATION_OUTPUTS ${dst})
endforeach()
add_custom_target(tovel_documentation ALL DEPENDS ${TOVEL_DOCUMENTATION_OUTPUTS})
add_dependencies(tovel tovel_documentation)
# The about window's tests open the copy the build makes.
add_dependencies(tovel_outcome_windows_tests tovel_documentation)
