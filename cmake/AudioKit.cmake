# The audio kit's libraries: SDL2 audio (through the host kit's SDL2) and libsndfile (sound
# decoding and capture files).
pkg_check_modules(VELTA_AUDIO_LIBS REQUIRED IMPORTED_TARGET sndfile)
target_link_libraries(VeltaEngine PUBLIC PkgConfig::VELTA_AUDIO_LIBS)
