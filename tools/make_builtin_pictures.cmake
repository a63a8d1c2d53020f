# make-builtin-pictures: redraws resources/pictures/*.bmp.
# The outputs are checked in; regenerate them after changing the artwork with
#   cmake --build <build> --target regenerate-builtin-pictures
add_executable(make-builtin-pictures ${CMAKE_CURRENT_LIST_DIR}/make_builtin_pictures.cpp)
target_link_libraries(make-builtin-pictures PRIVATE jogak_devsupport Qt6::Gui)

add_custom_target(regenerate-builtin-pictures
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:make-builtin-pictures> ${PROJECT_SOURCE_DIR}/resources
  DEPENDS make-builtin-pictures
  COMMENT "Redrawing the built-in pictures into resources/"
  VERBATIM)
