# The base's dialog forms: the borderless base form, the message dialog, the about box and the first-run
# settings dialog. Included from Common/CMakeLists.txt; stands on the base library `common`.

# The message dialog's type icons are painted by our own painter at build time.
add_executable(common_paint_dialog_icons res/PaintDialogIcons.cpp DialogPictures.cpp)
target_include_directories(common_paint_dialog_icons PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(common_paint_dialog_icons PRIVATE Qt6::Gui)

set(dialog_icon_dir ${CMAKE_CURRENT_BINARY_DIR}/dialog_icons)
set(dialog_icon_files ${dialog_icon_dir}/DLG_ERROR ${dialog_icon_dir}/DLG_CONFIRM ${dialog_icon_dir}/DLG_INFO)
add_custom_command(
  OUTPUT ${dialog_icon_files}
  COMMAND ${SUITE_BUILD_TOOL_ENV} $<TARGET_FILE:common_paint_dialog_icons> ${dialog_icon_dir}
  DEPENDS common_paint_dialog_icons
  COMMENT "Painting the message dialog's icons")

add_library(common_forms STATIC
  AboutForm.cpp
  BaseForm.cpp
  BitmapAnimation.cpp
  DialogPictures.cpp
  FormLook.cpp
  FormTimer.cpp
  NvDialog.cpp
  SysConfigForm.cpp
  TitleBarImage.cpp)
target_include_directories(common_forms PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(common_forms PUBLIC common Qt6::Widgets platform_displays platform_log)
qt_add_resources(common_forms common_dialog_icons PREFIX /rcdata BASE ${dialog_icon_dir} FILES ${dialog_icon_files})

find_package(Qt6 REQUIRED COMPONENTS Test)
suite_add_test(common_forms_tests QT_APP
  SOURCES tests/FormTimerTest.cpp tests/BaseFormTest.cpp tests/NvDialogTest.cpp tests/AboutFormTest.cpp
          tests/SysConfigFormTest.cpp tests/FormTestSupport.cpp
  LIBS common_forms Qt6::Test)
# The about box reads the version of the program it runs in, and of another program.
add_executable(common_forms_version_probe tests/VersionProbe.c)
suite_embed_version(common_forms_version_probe VERSION 1.2.3.4)
add_dependencies(common_forms_tests common_forms_version_probe)
target_compile_definitions(common_forms_tests PRIVATE
  VERSION_PROBE_FILE="$<TARGET_FILE:common_forms_version_probe>" SUITE_FILE_VERSION="${SUITE_FILE_VERSION}")
suite_add_test(common_forms_x11_tests QT_APP
  SOURCES tests/FormsX11Test.cpp tests/FormTestSupport.cpp
  LIBS common_forms Qt6::Test LABELS x11)
