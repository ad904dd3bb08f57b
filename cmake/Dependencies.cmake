# Targets for the Debian packages the program builds on.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Dear ImGui 1.86: the prebuilt libimgui.a (assertions on, 16-bit indices).
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
add_library(velkor_imgui INTERFACE)
target_include_directories(velkor_imgui INTERFACE ${IMGUI_STATIC_INCLUDE_DIRS} /usr/include/imgui)
target_link_libraries(velkor_imgui INTERFACE ${IMGUI_STATIC_LDFLAGS})
# What newer Dear ImGui has and 1.86 lacks, under the newer names (imguiCompat.h), for every user of it.
target_include_directories(velkor_imgui INTERFACE ${PROJECT_SOURCE_DIR}/graphicsBackbone/graphics/compat)

if(NOT VELKOR_FUZZ)
  find_package(glfw3 3.3 REQUIRED)
  pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)

  # The prebuilt library carries a desktop-GL renderer backend; build the
  # package's backend sources for OpenGL ES 3 instead and link them first.
  set(IMGUI_BACKEND_SRC_DIR /usr/share/doc/libimgui-dev/examples/backends)
  add_library(imgui_backends STATIC
    ${IMGUI_BACKEND_SRC_DIR}/imgui_impl_glfw.cpp
    ${IMGUI_BACKEND_SRC_DIR}/imgui_impl_opengl3.cpp)
  target_compile_definitions(imgui_backends PUBLIC IMGUI_IMPL_OPENGL_ES3)
  target_include_directories(imgui_backends PUBLIC /usr/include/imgui/backends)
  target_compile_options(imgui_backends PRIVATE -w)
  target_link_libraries(imgui_backends PUBLIC velkor_imgui glfw PkgConfig::GLESV2)
endif()
