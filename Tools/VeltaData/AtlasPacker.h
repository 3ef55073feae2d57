#pragma once
#include <string>
#include <vector>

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

struct PackedAtlas
{
    std::string name, shader;
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;   // rows from the bottom, as the texture stores them
    std::vector<PackedAtlasSprite> sprites;
};

// False with "FILE:LINE: reason" when a field is wrong or a sprite leaves the texture.
bool PackAtlas(const YAML::Node& description, const std::string& file, PackedAtlas& atlas, std::string& error);
