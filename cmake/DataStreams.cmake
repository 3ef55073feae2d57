# Libraries of the player data stream, the asset cache and the screenshot writer:
# liblzma decodes stream bodies, libcrypto gives SHA-1 for cache folder names, libpng encodes
# screenshots.
pkg_check_modules(VELTA_LZMA REQUIRED IMPORTED_TARGET liblzma)
pkg_check_modules(VELTA_CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(VELTA_PNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(VeltaEngine PUBLIC PkgConfig::VELTA_LZMA PkgConfig::VELTA_CRYPTO PkgConfig::VELTA_PNG)
