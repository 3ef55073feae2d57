# The host kit's system libraries: Mesa EGL and OpenGL ES 1.1 (headless), SDL2 (window), libpng
# (frame capture).
find_package(PkgConfig REQUIRED)
pkg_check_modules(VELTA_HOST_LIBS REQUIRED IMPORTED_TARGET egl glesv1_cm sdl2 libpng)
target_link_libraries(VeltaEngine PUBLIC PkgConfig::VELTA_HOST_LIBS)
