# The screen-control dialog of Kelvane and Orvel: a form over the group-screen server. Included from
# Screen/CMakeLists.txt; stands on the server library `screen`.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)

add_library(screen_forms STATIC
  ScreenForm.cpp
  SpeedButton.cpp)
target_include_directories(screen_forms PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(screen_forms PUBLIC screen common common_forms Qt6::Widgets PRIVATE platform_log)

# The dialog against loopback group screens and a fake Skylo; the server hands work to the main thread.
suite_add_test(screen_form_tests QT_APP
  SOURCES
    tests/ScreenFormTest.cpp
    tests/ScreenFormFlowTest.cpp
    tests/ScreenFormTestSupport.cpp
    tests/FakeSkylo.cpp
    tests/TeamScreenClient.cpp
    tests/TeamServerTestSupport.cpp
    tests/TeamTestClient.cpp
  LIBS screen_forms platform_mainthread platform_displays platform_log suite_test_support)
