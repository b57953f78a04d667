# The interface languages. English is the source language of every text, so
# it needs no file; Korean comes from the committed client/languages/tovel_ko.ts,
# compiled by lrelease into ${TOVEL_BIN_DIR}/languages/tovel_ko.qm, where the
# main window's language switch loads it.
#
# Refreshing the .ts from the sources is a step run by hand, never by a build
# (it rewrites a committed file): cmake --build <dir> --target tovel_lupdate.
# Then translate what it marks unfinished; the translations test fails while
# any entry is unfinished. Texts that left the sources are kept as "vanished"
# (lrelease skips them): when a text comes back, or moves to another context,
# lupdate brings its translation back with it.

set(TOVEL_LANGUAGES_DIR ${CMAKE_CURRENT_SOURCE_DIR}/languages)
set(TOVEL_TS_FILES ${TOVEL_LANGUAGES_DIR}/tovel_ko.ts)

# Every unit that shows texts; tests, the fake engine and the measurements
# show none to the player.
file(GLOB TOVEL_TRANSLATED_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.h)
list(FILTER TOVEL_TRANSLATED_SOURCES EXCLUDE REGEX "(_test|_bench|test_main|test_support|fake_engine|recording_view)\\.(cpp|h)$")

# The units mark texts as QCoreApplication::translate(context, text) or
# through small two-argument helpers of the same shape (Tr, and the status
# panel's StatusText::Resource); lupdate has to know those as aliases.
set(TOVEL_LUPDATE_OPTIONS
  -source-language en
  -target-language ko_KR
  -tr-function-alias translate+=Tr,translate+=Resource
  -locations relative
  -silent)

set(TOVEL_QM_DIR ${TOVEL_BIN_DIR}/languages)
set(TOVEL_QM_FILES)
foreach(ts IN LISTS TOVEL_TS_FILES)
  get_filename_component(name ${ts} NAME_WE)
  set(qm ${TOVEL_QM_DIR}/${name}.qm)
  add_custom_command(
    OUTPUT ${qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOVEL_QM_DIR}
    COMMAND Qt6::lrelease -silent ${ts} -qm ${qm}
    DEPENDS ${ts} Qt6::lrelease
    COMMENT "Compiling the translation ${name}.qm"
    VERBATIM)
  list(APPEND TOVEL_QM_FILES ${qm})
endforeach()
add_custom_target(tovel_translations ALL DEPENDS ${TOVEL_QM_FILES})
add_dependencies(tovel tovel_translations)

add_custom_target(tovel_lupdate
  COMMAND Qt6::lupdate ${TOVEL_LUPDATE_OPTIONS} ${TOVEL_TRANSLATED_SOURCES} -ts ${TOVEL_TS_FILES}
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
  COMMENT "Refreshing the translation sources from the client's texts"
  VERBATIM)

# The test (windows/translations_test.cpp) reads the compiled Korean file
# from the program's folder and the committed .ts beside the sources.
add_dependencies(tovel_translations_tests tovel_translations)
target_compile_definitions(tovel_translations_tests PRIVATE TOVEL_TS_FILE="${TOVEL_LANGUAGES_DIR}/tovel_ko.ts")
