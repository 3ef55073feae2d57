#pragma once
// Shared by the GUI style's drawing and measuring files.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

class Texture;

// Text laid out for styles jumps to tab stops 16 pixels apart.
constexpr float kGUITabSize = 16;
// Where a style puts its image beside the text.
enum
{
    kImageLeft = 0,
    kImageAbove = 1,
    kImageOnly = 2,
    kTextOnly = 3
};

ColorRGBAf MultiplyColors(const ColorRGBAf& a, const ColorRGBAf& b);
// An image of no width or height is neither fitted nor drawn: false, sizes 0.
bool UsableImage(const Texture* image, float& width, float& height);
// Fits the image (iw, ih, rounded to whole pixels) beside the text (tw, th) inside the content
// size (cw, ch) for the image position and gives the total size (W, H).
void FitContent(int imagePosition, float cw, float ch, float tw, float th, float& iw, float& ih, float& W, float& H);
// The white texture tinted, through the GUI clip material.
void DrawWhiteRect(const Rectf& rect, const ColorRGBAf& color);
