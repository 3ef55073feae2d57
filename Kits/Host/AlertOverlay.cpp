// The device draws its alerts itself, over whatever the application shows, and takes the
// touches on them; this host does the same for its headless pictures and its window. The layout
// is computed in view points, so that the touch test and the picture agree on every screen
// scale; the font is a 5 x 7 bitmap, one byte per column (the lowest bit the top row), drawn in
// whole pixels.
#include "Kits/Host/AlertOverlay.h"
#include <algorithm>
#include <cmath>

namespace HostKit
{
namespace
{
const int kGlyphColumns = 5, kGlyphRows = 7;
const float kCellColumns = 6, kCellRows = 10;   // a glyph with its spacing, in font pixels

// Printable ASCII from the space to the tilde.
const uint8_t kAscii[95][kGlyphColumns] = {
    {0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x5F, 0x00, 0x00}, {0x00, 0x07, 0x00, 0x07, 0x00}, {0x14, 0x7F, 0x14, 0x7F, 0x14},
    {0x24, 0x2A, 0x7F, 0x2A, 0x12}, {0x23, 0x13, 0x08, 0x64, 0x62}, {0x36, 0x49, 0x55, 0x22, 0x50}, {0x00, 0x05, 0x03, 0x00, 0x00},
    {0x00, 0x1C, 0x22, 0x41, 0x00}, {0x00, 0x41, 0x22, 0x1C, 0x00}, {0x08, 0x2A, 0x1C, 0x2A, 0x08}, {0x08, 0x08, 0x3E, 0x08, 0x08},
    {0x00, 0x50, 0x30, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08}, {0x00, 0x60, 0x60, 0x00, 0x00}, {0x20, 0x10, 0x08, 0x04, 0x02},
    {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00}, {0x42, 0x61, 0x51, 0x49, 0x46}, {0x21, 0x41, 0x45, 0x4B, 0x31},
    {0x18, 0x14, 0x12, 0x7F, 0x10}, {0x27, 0x45, 0x45, 0x45, 0x39}, {0x3C, 0x4A, 0x49, 0x49, 0x30}, {0x01, 0x71, 0x09, 0x05, 0x03},
    {0x36, 0x49, 0x49, 0x49, 0x36}, {0x06, 0x49, 0x49, 0x29, 0x1E}, {0x00, 0x36, 0x36, 0x00, 0x00}, {0x00, 0x56, 0x36, 0x00, 0x00},
    {0x08, 0x14, 0x22, 0x41, 0x00}, {0x14, 0x14, 0x14, 0x14, 0x14}, {0x00, 0x41, 0x22, 0x14, 0x08}, {0x02, 0x01, 0x51, 0x09, 0x06},
    {0x32, 0x49, 0x79, 0x41, 0x3E}, {0x7E, 0x11, 0x11, 0x11, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22},
    {0x7F, 0x41, 0x41, 0x22, 0x1C}, {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x01, 0x01}, {0x3E, 0x41, 0x41, 0x51, 0x32},
    {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00}, {0x20, 0x40, 0x41, 0x3F, 0x01}, {0x7F, 0x08, 0x14, 0x22, 0x41},
    {0x7F, 0x40, 0x40, 0x40, 0x40}, {0x7F, 0x02, 0x04, 0x02, 0x7F}, {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E},
    {0x7F, 0x09, 0x09, 0x09, 0x06}, {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46}, {0x46, 0x49, 0x49, 0x49, 0x31},
    {0x01, 0x01, 0x7F, 0x01, 0x01}, {0x3F, 0x40, 0x40, 0x40, 0x3F}, {0x1F, 0x20, 0x40, 0x20, 0x1F}, {0x7F, 0x20, 0x18, 0x20, 0x7F},
    {0x63, 0x14, 0x08, 0x14, 0x63}, {0x03, 0x04, 0x78, 0x04, 0x03}, {0x61, 0x51, 0x49, 0x45, 0x43}, {0x00, 0x7F, 0x41, 0x41, 0x00},
    {0x02, 0x04, 0x08, 0x10, 0x20}, {0x00, 0x41, 0x41, 0x7F, 0x00}, {0x04, 0x02, 0x01, 0x02, 0x04}, {0x40, 0x40, 0x40, 0x40, 0x40},
    {0x00, 0x01, 0x02, 0x04, 0x00}, {0x20, 0x54, 0x54, 0x54, 0x78}, {0x7F, 0x48, 0x44, 0x44, 0x38}, {0x38, 0x44, 0x44, 0x44, 0x20},
    {0x38, 0x44, 0x44, 0x48, 0x7F}, {0x38, 0x54, 0x54, 0x54, 0x18}, {0x08, 0x7E, 0x09, 0x01, 0x02}, {0x0C, 0x52, 0x52, 0x52, 0x3E},
    {0x7F, 0x08, 0x04, 0x04, 0x78}, {0x00, 0x44, 0x7D, 0x40, 0x00}, {0x20, 0x40, 0x44, 0x3D, 0x00}, {0x00, 0x7F, 0x10, 0x28, 0x44},
    {0x00, 0x41, 0x7F, 0x40, 0x00}, {0x7C, 0x04, 0x18, 0x04, 0x78}, {0x7C, 0x08, 0x04, 0x04, 0x78}, {0x38, 0x44, 0x44, 0x44, 0x38},
    {0x7C, 0x14, 0x14, 0x14, 0x08}, {0x08, 0x14, 0x14, 0x18, 0x7C}, {0x7C, 0x08, 0x04, 0x04, 0x08}, {0x48, 0x54, 0x54, 0x54, 0x20},
    {0x04, 0x3F, 0x44, 0x40, 0x20}, {0x3C, 0x40, 0x40, 0x20, 0x7C}, {0x1C, 0x20, 0x40, 0x20, 0x1C}, {0x3C, 0x40, 0x30, 0x40, 0x3C},
    {0x44, 0x28, 0x10, 0x28, 0x44}, {0x0C, 0x50, 0x50, 0x50, 0x3C}, {0x44, 0x64, 0x54, 0x4C, 0x44}, {0x00, 0x08, 0x36, 0x41, 0x00},
    {0x00, 0x00, 0x7F, 0x00, 0x00}, {0x00, 0x41, 0x36, 0x08, 0x00}, {0x08, 0x04, 0x08, 0x10, 0x08},
};

// The German letters beyond ASCII, by their code points.
struct ExtraGlyph
{
    uint32_t code;
    uint8_t columns[kGlyphColumns];
};
const ExtraGlyph kExtra[] = {
    {0xC4, {0x7D, 0x12, 0x11, 0x12, 0x7D}}, {0xD6, {0x3D, 0x42, 0x42, 0x42, 0x3D}}, {0xDC, {0x3D, 0x40, 0x40, 0x40, 0x3D}},
    {0xDF, {0x7E, 0x01, 0x49, 0x56, 0x20}}, {0xE4, {0x20, 0x55, 0x54, 0x55, 0x78}}, {0xF6, {0x38, 0x45, 0x44, 0x45, 0x38}},
    {0xFC, {0x3C, 0x41, 0x40, 0x21, 0x7C}},
};

const uint8_t* Glyph(uint32_t code)
{
    if (code >= 0x20 && code <= 0x7E)
        return kAscii[code - 0x20];
    for (const ExtraGlyph& extra : kExtra)
        if (extra.code == code)
            return extra.columns;
    return kAscii['?' - 0x20];
}

// UTF-8 to code points; a malformed sequence is one '?'.
KitVector<uint32_t> CodePoints(const std::string& text)
{
    KitVector<uint32_t> codes;
    for (size_t i = 0; i < text.size();)
    {
        const uint8_t first = static_cast<uint8_t>(text[i]);
        int length = first < 0x80 ? 1 : (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
        {
            codes.push_back('?');
            ++i;
            continue;
        }
        uint32_t code = length == 1 ? first : first & (0x7F >> length);
        bool ok = true;
        for (int k = 1; k < length; ++k)
        {
            const uint8_t next = static_cast<uint8_t>(text[i + k]);
            ok = ok && (next >> 6) == 0x2;
            code = (code << 6) | (next & 0x3F);
        }
        codes.push_back(ok ? code : '?');
        i += ok ? length : 1;
    }
    return codes;
}

float TextWidth(const std::string& text, float unit) { return CodePoints(text).size() * kCellColumns * unit; }

// Words onto lines no wider than the width; a word longer than a line stands on its own.
KitVector<std::string> Wrap(const std::string& text, float width, float unit)
{
    KitVector<std::string> lines;
    std::string line, word;
    const auto flushWord = [&]() {
        if (word.empty())
            return;
        const std::string joined = line.empty() ? word : line + " " + word;
        if (!line.empty() && TextWidth(joined, unit) > width)
        {
            lines.push_back(line);
            line = word;
        }
        else
            line = joined;
        word.clear();
    };
    for (char c : text)
    {
        if (c == ' ' || c == '\n')
        {
            flushWord();
            if (c == '\n')
            {
                lines.push_back(line);
                line.clear();
            }
        }
        else
            word.push_back(c);
    }
    flushWord();
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

const float kMargin = 12;        // points between the box's edge and its contents
const float kButtonHeight = 30;  // points
const float kButtonGap = 6;
}

AlertLayout LayOutAlert(const Alert& alert, float viewWidth, float viewHeight)
{
    AlertLayout layout;
    layout.unit = viewHeight >= 600 ? 2.0f : 1.5f;
    const float width = std::min(viewWidth - 2 * kMargin, std::max(260.0f, viewWidth * 0.55f));
    const float inner = width - 2 * kMargin;
    const float line = kCellRows * layout.unit;
    layout.titleLines = Wrap(alert.title, inner, layout.unit);
    layout.messageLines = Wrap(alert.message, inner, layout.unit);

    bool sideBySide = alert.buttons.size() == 2;
    for (const std::string& title : alert.buttons)
        sideBySide = sideBySide && TextWidth(title, layout.unit) + kMargin <= (inner - kButtonGap) / 2;
    const size_t rows = alert.buttons.empty() ? 0 : sideBySide ? 1 : alert.buttons.size();
    const float buttonsHeight = rows == 0 ? 0 : rows * kButtonHeight + (rows - 1) * kButtonGap;
    const float height = kMargin + (layout.titleLines.size() + layout.messageLines.size()) * line + (layout.messageLines.empty() ? 0 : line / 2) +
                         (rows != 0 ? kMargin : 0) + buttonsHeight + kMargin;
    layout.box = {(viewWidth - width) / 2, std::max(0.0f, (viewHeight - height) / 2), width, height};
    layout.titleTop = layout.box.y + kMargin;
    layout.messageTop = layout.titleTop + layout.titleLines.size() * line + line / 2;
    float top = layout.box.y + height - kMargin - buttonsHeight;
    for (size_t i = 0; i < alert.buttons.size(); ++i)
    {
        if (sideBySide)
        {
            const float half = (inner - kButtonGap) / 2;
            layout.buttons.push_back({layout.box.x + kMargin + i * (half + kButtonGap), top, half, kButtonHeight});
        }
        else
        {
            layout.buttons.push_back({layout.box.x + kMargin, top, inner, kButtonHeight});
            top += kButtonHeight + kButtonGap;
        }
    }
    return layout;
}

int32_t AlertButtonAt(const AlertLayout& layout, float x, float y)
{
    for (size_t i = 0; i < layout.buttons.size(); ++i)
        if (layout.buttons[i].Contains(x, y))
            return static_cast<int32_t>(i);
    return -1;
}

namespace
{
struct Painter
{
    int32_t width, height;
    float scale;
    const PixelBlender& blend;

    void Fill(float x, float y, float w, float h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) const
    {
        const int32_t x0 = std::max(0, static_cast<int32_t>(std::lround(x * scale)));
        const int32_t y0 = std::max(0, static_cast<int32_t>(std::lround(y * scale)));
        const int32_t x1 = std::min(width, static_cast<int32_t>(std::lround((x + w) * scale)));
        const int32_t y1 = std::min(height, static_cast<int32_t>(std::lround((y + h) * scale)));
        for (int32_t py = y0; py < y1; ++py)
            for (int32_t px = x0; px < x1; ++px)
                blend(px, py, r, g, b, a);
    }

    // One line of text centred on centreX, its top at top.
    void Text(const std::string& text, float centreX, float top, float unit, uint8_t r, uint8_t g, uint8_t b) const
    {
        const KitVector<uint32_t> codes = CodePoints(text);
        float x = centreX - codes.size() * kCellColumns * unit / 2 + unit / 2;
        for (uint32_t code : codes)
        {
            const uint8_t* glyph = Glyph(code);
            for (int column = 0; column < kGlyphColumns; ++column)
                for (int row = 0; row < kGlyphRows; ++row)
                    if (glyph[column] & (1 << row))
                        Fill(x + column * unit, top + (row + 1) * unit, unit, unit, r, g, b, 255);
            x += kCellColumns * unit;
        }
    }
};
}

void DrawAlert(const Alert& alert, int32_t width, int32_t height, float scale, const PixelBlender& blend)
{
    if (width < 1 || height < 1 || !(scale > 0))
        return;
    const AlertLayout layout = LayOutAlert(alert, width / scale, height / scale);
    const Painter paint{width, height, scale, blend};
    const float line = kCellRows * layout.unit;
    const float centre = layout.box.x + layout.box.width / 2;
    paint.Fill(0, 0, width / scale, height / scale, 0, 0, 0, 110);
    paint.Fill(layout.box.x - 1, layout.box.y - 1, layout.box.width + 2, layout.box.height + 2, 160, 165, 175, 255);
    paint.Fill(layout.box.x, layout.box.y, layout.box.width, layout.box.height, 238, 240, 244, 255);
    for (size_t i = 0; i < layout.titleLines.size(); ++i)
        paint.Text(layout.titleLines[i], centre, layout.titleTop + i * line, layout.unit * 1.0f, 20, 20, 30);
    for (size_t i = 0; i < layout.messageLines.size(); ++i)
        paint.Text(layout.messageLines[i], centre, layout.messageTop + i * line, layout.unit, 60, 60, 70);
    for (size_t i = 0; i < layout.buttons.size(); ++i)
    {
        const AlertRect& button = layout.buttons[i];
        paint.Fill(button.x, button.y, button.width, button.height, 40, 110, 210, 255);
        paint.Text(alert.buttons[i], button.x + button.width / 2, button.y + (button.height - kCellRows * layout.unit) / 2, layout.unit, 255, 255,
                   255);
    }
}

void DrawVisibleAlert(uint8_t* rgba, size_t rowBytes, int32_t width, int32_t height)
{
    const KitVector<Alert>& alerts = VisibleAlerts();
    if (alerts.empty() || rgba == nullptr)
        return;
    DrawAlert(alerts.front(), width, height, Device().scale, [&](int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        uint8_t* p = rgba + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 4;
        p[0] = static_cast<uint8_t>((r * a + p[0] * (255 - a)) / 255);
        p[1] = static_cast<uint8_t>((g * a + p[1] * (255 - a)) / 255);
        p[2] = static_cast<uint8_t>((b * a + p[2] * (255 - a)) / 255);
    });
}
}
