# SDL3 and Dear ImGui come from scripts/setup, which writes the paths of what it built.
# scripts/setup takes the folder from the environment; a first configure takes it from there too.
if(DEFINED ENV{LUMORA_DEPS_DIR} AND NOT "$ENV{LUMORA_DEPS_DIR}" STREQUAL "")
  get_filename_component(lumora_deps_default "$ENV{LUMORA_DEPS_DIR}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
else()
  set(lumora_deps_default "${CMAKE_SOURCE_DIR}/.deps")
endif()
set(LUMORA_DEPS_DIR "${lumora_deps_default}" CACHE PATH "Folder scripts/setup installs into")
if(NOT EXISTS "${LUMORA_DEPS_DIR}/paths.cmake")
  message(FATAL_ERROR "${LUMORA_DEPS_DIR}/paths.cmake is missing: run scripts/setup first")
endif()
include("${LUMORA_DEPS_DIR}/paths.cmake")

find_package(SDL3 3.2 CONFIG REQUIRED PATHS "${LUMORA_SDL3_PREFIX}" NO_DEFAULT_PATH)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Dear ImGui, compiled with our configuration header. IMGUI_USER_CONFIG travels with the
# target so that every translation unit that includes imgui.h agrees on ImWchar.
set(IMGUI_DIR "${LUMORA_IMGUI_DIR}")
add_library(imgui STATIC
  ${IMGUI_DIR}/imgui.cpp
  ${IMGUI_DIR}/imgui_draw.cpp
  ${IMGUI_DIR}/imgui_tables.cpp
  ${IMGUI_DIR}/imgui_widgets.cpp
  ${IMGUI_DIR}/imgui_demo.cpp
  ${IMGUI_DIR}/backends/imgui_impl_sdl3.cpp
  ${IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
target_include_directories(imgui SYSTEM PUBLIC
  ${IMGUI_DIR} ${IMGUI_DIR}/backends ${CMAKE_SOURCE_DIR}/lumora/window/imgui)
target_compile_definitions(imgui PUBLIC IMGUI_USER_CONFIG="lumora_imconfig.h")
target_link_libraries(imgui PUBLIC SDL3::SDL3 ${CMAKE_DL_LIBS})

# Dear ImGui calls item hooks; the launcher links ones that do nothing, tests link
# a recorder. Object libraries, so the hooks are always in the link.
add_library(imgui_hooks_null OBJECT ${CMAKE_SOURCE_DIR}/lumora/window/imgui/test_hooks_null.cpp)
target_link_libraries(imgui_hooks_null PRIVATE imgui)
