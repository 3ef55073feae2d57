#pragma once
#include <string>

class Font;
class Texture2D;

// The built-in font's glyphs: printable ASCII rasterised from a system font file through
// FreeType into an Alpha8 atlas, with one glyph rectangle per character. Builder only; the
// engine reads the result as a plain static font. False, with the reason, when the font file
// cannot be read or the glyphs do not fit the atlas.
bool BuildBuiltinFont(Font& font, Texture2D& atlas, std::string& error);

// The font file the built-in font is made from.
extern const char* const kBuiltinFontSourcePath;
