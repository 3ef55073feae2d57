# Image decoding and PNG encoding (Runtime/Graphics): libjpeg and libpng.
pkg_check_modules(VELTA_IMAGE_LIBS REQUIRED IMPORTED_TARGET libjpeg libpng)
target_link_libraries(VeltaEngine PUBLIC PkgConfig::VELTA_IMAGE_LIBS)
