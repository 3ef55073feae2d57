#pragma once
// Packing the interface atlases described in text into textures, with their fonts.
#include <string>
#include <vector>
#include "Tools/VeltaData/BuiltinFontBuilder.h"

namespace YAML
{
class Node;
}

// An interface atlas described in text, packed by the builder into one RGBA texture:
//   TextureAtlas: { m_Name: N, size: [W, H], shader: S, spacing: pixels between sprites,
//                   sprites: [ { name, size: [w, h], shape: solid|gradient|rounded|bordered|icon,
//                                colors: [[r, g, b, a], ...], radius, border, icon: cross|dot,
//                                padding: [left, right, top, bottom] (fractions of the size),
//                                at: [x, y] (pixels from the top-left; packed in rows when left
//                                out) } ] }
// A sprite of shape font holds a bitmap font's glyphs, rasterised by the builder from a face of
// the system's DejaVu family: { name, shape: font, size: [w, h], face: DejaVuSans, pixels: N,
// characters: [[first, last], ...] (character codes), symbols: [ { sequence: ":)", sprite: S } ] };
// its glyphs are white with their coverage as alpha, and each symbol is drawn from another
// sprite of the same atlas.
// Any sprite but a font may carry a label, { text: "3", face: DejaVuSans-Bold, pixels: N,
// color: [r, g, b, a] }: the text, rasterised from that face, is laid over the shape with its
// ink centred on the sprite; it must fit inside the sprite.
// The rounded shape cuts its corners to the radius, the bordered one draws colors[1] as a
// frame of border pixels around colors[0], whose inner rectangle lies inside the frame; a
// gradient runs from colors[0] at the bottom to colors[1] at the top; icons are drawn in
// colors[0] on transparency.
struct PackedAtlasSprite
{
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;   // pixels, y down from the top edge
    int innerX = 0, innerY = 0, innerWidth = 0, innerHeight = 0;
    float padding[4] = {0, 0, 0, 0};   // left, right, top, bottom
};

struct PackedFontSymbol
{
    std::string sequence;
    int x = 0, y = 0, width = 0, height = 0;   // pixels from the font image's top-left, y down
};

// The glyphs of a font sprite, relative to the sprite's top-left, y down.
struct PackedFont
{
    std::string name;   // the sprite's, and the font object's
    int lineHeight = 0, baseline = 0, width = 0, height = 0;
    std::vector<RasterisedGlyph> glyphs;
    std::vector<PackedFontSymbol> symbols;
};

struct PackedAtlas
{
    std::string name, shader;
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;   // rows from the bottom, as the texture stores them
    std::vector<PackedAtlasSprite> sprites;
    std::vector<PackedFont> fonts;
};

// False with "FILE:LINE: reason" when a field is wrong or a sprite leaves the texture.
bool PackAtlas(const YAML::Node& description, const std::string& file, PackedAtlas& atlas, std::string& error);
