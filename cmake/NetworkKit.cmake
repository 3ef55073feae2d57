# The networking kit's libraries: ENet (the transport; its headers only inside Kits/Network) and
# libcrypto (the hand-shake's keyed hash and nonces).
pkg_check_modules(VELTA_NETWORK_LIBS REQUIRED IMPORTED_TARGET libenet libcrypto)
target_link_libraries(VeltaEngine PRIVATE PkgConfig::VELTA_NETWORK_LIBS)
