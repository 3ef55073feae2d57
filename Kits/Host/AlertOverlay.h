#pragma once
// The platform's drawing of an alert, as the device draws its own over the application: the
// screen dimmed, a box in the middle with the title, the message wrapped to the box and one
// button per title (side by side when two fit, else one under the other). Its places are in the
// GL view's points (origin top left), as touches are; the picture is drawn in pixels with a small
// built-in bitmap font (printable ASCII and the German letters; any other character shows as '?').
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include "Kits/Host/HostKit.h"

namespace HostKit
{
struct AlertRect
{
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

struct AlertLayout
{
    AlertRect box;
    float unit = 1;   // the size of one font pixel, in points
    KitVector<std::string> titleLines;
    KitVector<std::string> messageLines;
    float titleTop = 0, messageTop = 0;   // the first line's top
    KitVector<AlertRect> buttons;         // in the alert's button order
};

// The layout of an alert on a view of viewWidth x viewHeight points.
AlertLayout LayOutAlert(const Alert& alert, float viewWidth, float viewHeight);

// The button of the layout under a point, -1 for none.
int32_t AlertButtonAt(const AlertLayout& layout, float x, float y);

// Draws the alert over a picture of width x height pixels (scale pixels per point) through a
// pixel blender: blend(x, y, r, g, b, a) mixes the colour over the pixel at (x, y), top row 0.
typedef std::function<void(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)> PixelBlender;
void DrawAlert(const Alert& alert, int32_t width, int32_t height, float scale, const PixelBlender& blend);

// Draws the oldest visible alert, if any, over 8-bit RGBA rows (top row first, rowBytes apart)
// as the device's screen shows them.
void DrawVisibleAlert(uint8_t* rgba, size_t rowBytes, int32_t width, int32_t height);
}
