# The suite's file version "a.b.c.d", set once here, and the ELF note that carries it in a program
# (owner "Selvara", type 1, four 32-bit numbers), which GetFileVersionText reads back.
if(PROJECT_VERSION_TWEAK STREQUAL "")
  set(SUITE_FILE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
else()
  set(SUITE_FILE_VERSION "${PROJECT_VERSION}")
endif()

# suite_version_note_source(<out_var> [VERSION a.b.c.d]): a generated C source holding the note.
function(suite_version_note_source out_var)
  cmake_parse_arguments(ARG "" "VERSION" "" ${ARGN})
  if(NOT ARG_VERSION)
    set(ARG_VERSION ${SUITE_FILE_VERSION})
  endif()
  if(NOT ARG_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "file version ${ARG_VERSION} is not of the form a.b.c.d")
  endif()
  set(VERSION_NUMBERS "${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}")
  string(REPLACE "." "_" stem ${ARG_VERSION})
  set(source ${CMAKE_BINARY_DIR}/version_notes/version_note_${stem}.c)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionNote.c.in ${source} @ONLY)
  set(${out_var} ${source} PARENT_SCOPE)
endfunction()

# suite_embed_version(<target> [VERSION a.b.c.d]): gives a program its version note. Every program that
# links the library `common` carries the suite's version already.
function(suite_embed_version target)
  suite_version_note_source(source ${ARGN})
  target_sources(${target} PRIVATE ${source})
endfunction()
