# HTTP transfers on libcurl (multi interface, polled on the main thread).
pkg_check_modules(VELTA_CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(VeltaEngine PUBLIC PkgConfig::VELTA_CURL)
