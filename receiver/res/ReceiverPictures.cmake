# The player's files next to the programs: "Close.png", painted by our own painter at build time, and
# "simhei.ttf", which Linux does not have: a link to the WenQuanYi Micro Hei font (SDL_ttf opens its first face).
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(receiver_paint_close_picture res/PaintClosePicture.cpp)
target_link_libraries(receiver_paint_close_picture PRIVATE Qt6::Gui)

set(receiver_close_picture ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Close.png)
set(receiver_label_font ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/simhei.ttf)
add_custom_command(
  OUTPUT ${receiver_close_picture}
  COMMAND ${SUITE_BUILD_TOOL_ENV} $<TARGET_FILE:receiver_paint_close_picture> ${receiver_close_picture}
  DEPENDS receiver_paint_close_picture
  COMMENT "Painting the mirror window's close button")
add_custom_command(
  OUTPUT ${receiver_label_font}
  COMMAND ${CMAKE_COMMAND} -E create_symlink /usr/share/fonts/truetype/wqy/wqy-microhei.ttc ${receiver_label_font}
  COMMENT "Linking the mirror window's label font")
add_custom_target(receiver_files ALL DEPENDS ${receiver_close_picture} ${receiver_label_font})
