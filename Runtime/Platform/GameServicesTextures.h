#pragma once
// Implemented by PlatformDependent/iPhonePlayer/GameServicesTextures.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include <string>
#include "Runtime/Mono/MonoTypes.h"

class Texture2D;

// A new Texture2D made as loaded objects are: produced with the label, reset, then woken with
// the awake mode.
Texture2D* CreateTexture2D(int awakeMode, const char* memoryLabel);
// The managed texture of an image (PNG bytes): a texture of the image's size, ARGB32 without
// mip maps, with the image loaded into it (readable). Bytes that are no PNG give a texture of no
// size with the decoder's error image.
MonoObject* CreateTextureFromUIImage(const std::string& png);
// The stand-in for a missing photo: a new 76 x 76 ARGB32 texture with no image loaded.
MonoObject* CreatePlaceholderTexture();
