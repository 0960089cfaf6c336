# suite_add_test(<name> [QT_APP] [SERIAL] SOURCES ... [LIBS ...] [LABELS ...] [RESOURCE_LOCK ...])
#
# QT_APP gives the test program one QApplication for all its cases (tests of forms, timers, queued calls).
# SERIAL runs each of its cases alone, for cases that need the shared X session's focus or screen to
# themselves (another test's new window would take the focus or cover theirs).
# One GoogleTest executable whose cases CTest lists one by one. Tests run under Qt's offscreen platform
# unless they carry the label "x11", which asks for the real (headless) X session the test command sets up.
# RESOURCE_LOCK names what the cases must not share with other running tests (for example "x11_screen" for
# cases that paint the screen and look at it), so CTest runs them one at a time.
function(suite_add_test name)
  cmake_parse_arguments(ARG "QT_APP;SERIAL" "" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT_APP)
    set(test_main suite_qt_test_main)
  else()
    set(test_main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock ${test_main} Threads::Threads)
  set(labels ${ARG_LABELS})
  if(NOT labels)
    set(labels unit)
  endif()
  # One variable only: gtest_discover_tests would split a list of them into separate properties.
  set(environment "QT_QPA_PLATFORM=offscreen")
  if("x11" IN_LIST labels)
    set(environment "SUITE_X11_TEST=1")
  endif()
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES LABELS "${labels}" ENVIRONMENT "${environment}" TIMEOUT 120 RUN_SERIAL ${serial})
  if(ARG_RESOURCE_LOCK)
    # The discovery flattens property lists, so a second lock would be lost: the locks are set by a script
    # that CTest runs after the discovered cases are added (their names are in ${name}_TESTS).
    set(lock_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_locks.cmake")
    file(WRITE "${lock_script}"
      "foreach(test_name IN LISTS ${name}_TESTS)\n"
      "  set_tests_properties(\"\${test_name}\" PROPERTIES RESOURCE_LOCK \"${ARG_RESOURCE_LOCK}\")\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${lock_script}")
  endif()
endfunction()

# suite_add_session_test(<name> [QT_APP] SCREEN <width>x<height> SOURCES ... [LIBS ...] [RESOURCE_LOCK ...])
#
# A GoogleTest program that runs, as one CTest test labelled x11, in an X session of its own
# (tools/headless-session) whose screen has the given size, for cases that change the screen itself or need
# room beside the teaching monitors.
function(suite_add_session_test name)
  cmake_parse_arguments(ARG "QT_APP" "SCREEN" "SOURCES;LIBS;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set(test_main GTest::gtest_main)
  if(ARG_QT_APP)
    set(test_main suite_qt_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock ${test_main} Threads::Threads)
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -E env SUITE_SCREEN_SIZE=${ARG_SCREEN} ${PROJECT_SOURCE_DIR}/tools/headless-session
                   $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS x11 TIMEOUT 120)
  if(ARG_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
endfunction()
