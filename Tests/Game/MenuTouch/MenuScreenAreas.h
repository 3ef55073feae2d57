#pragma once
// The menu's touch areas as the menu probe lists them ("MenuProbe areas ..." and one "MenuProbe
// area ..." line per area) and the checks every screen passes in its interface language: each
// area on the screen says what it does (a text of the language, or a picture that carries its
// word or pictogram), sends a message its receiver has, lies wholly on the screen and overlaps no
// other area of the same screen. Every text shown ("MenuProbe text <object> <rect> in <frame>
// <rect>") lies wholly on the screen and inside the frame of the panel it stands on; a text on no
// panel covers none of the panels shown ("MenuProbe panel <object> <rect>", a frame or a plate:
// a plain picture dense enough to carry words). Once the panels are at rest no panel covers
// another (but where one is drawn over the other on purpose), no text or panel lies across a
// level cube, and a text over a cloud ("MenuProbe solid <object> <rect> cube|cloud", the objects'
// bounds in the menu camera) stands on a panel or plate or has an outline of its own.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include "Tests/Game/Menu/MenuRun.h"

namespace
{
struct Area
{
    std::string name, target, shows, pictures;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Rect
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool valid = false;
};

struct ShownText
{
    std::string name, frame;
    Rect rect, frameRect;
    bool outline = false;
};

struct Panel
{
    std::string name;
    Rect rect;
    bool plate = false;
};

struct Solid
{
    std::string name, kind;
    Rect rect;
};

struct Screen
{
    std::string open, size, language;
    std::vector<Area> areas;
    std::vector<ShownText> texts;
    std::vector<Panel> panels;
    std::vector<Solid> solids;
};

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

Rect ReadRect(const std::string& text)
{
    Rect rect;
    const std::vector<std::string> corners = Split(text, ',');
    if (corners.size() != 4)
        return rect;
    rect.x0 = std::stof(corners[0]);
    rect.y0 = std::stof(corners[1]);
    rect.x1 = std::stof(corners[2]);
    rect.y1 = std::stof(corners[3]);
    rect.valid = true;
    return rect;
}

std::vector<Screen> ReadScreens(const std::string& output)
{
    std::vector<Screen> screens;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        size_t at = line.find("MenuProbe areas ");
        if (at != std::string::npos)
        {
            Screen screen;
            screen.open = Field(line.substr(at + 16), "open");
            screen.size = Field(line.substr(at + 16), "screen");
            screen.language = Field(line.substr(at + 16), "language");
            screens.push_back(screen);
            continue;
        }
        at = line.find("MenuProbe panel ");
        if (at != std::string::npos && !screens.empty())
        {
            std::istringstream words(line.substr(at + 16));
            Panel panel;
            std::string rect, kind;
            words >> panel.name >> rect >> kind;
            panel.rect = ReadRect(rect);
            panel.plate = kind == "plate";
            screens.back().panels.push_back(panel);
            continue;
        }
        at = line.find("MenuProbe solid ");
        if (at != std::string::npos && !screens.empty())
        {
            std::istringstream words(line.substr(at + 16));
            Solid solid;
            std::string rect;
            words >> solid.name >> rect >> solid.kind;
            solid.rect = ReadRect(rect);
            screens.back().solids.push_back(solid);
            continue;
        }
        at = line.find("MenuProbe text ");
        if (at != std::string::npos && !screens.empty())
        {
            std::istringstream words(line.substr(at + 15));
            ShownText text;
            std::string rect, word, frameRect, outline;
            words >> text.name >> rect >> word >> text.frame >> frameRect >> word >> outline;
            text.outline = outline == "1";
            text.rect = ReadRect(rect);
            text.frameRect = ReadRect(frameRect);
            screens.back().texts.push_back(text);
            continue;
        }
        at = line.find("MenuProbe area ");
        if (at == std::string::npos || screens.empty())
            continue;
        std::istringstream words(line.substr(at + 15));
        Area area;
        std::string rect, word;
        words >> area.name >> rect >> word >> area.target >> word >> area.shows >> word >> area.pictures;
        const std::vector<std::string> corners = Split(rect, ',');
        if (corners.size() == 4)
        {
            area.x0 = std::stof(corners[0]);
            area.y0 = std::stof(corners[1]);
            area.x1 = std::stof(corners[2]);
            area.y1 = std::stof(corners[3]);
        }
        screens.back().areas.push_back(area);
    }
    return screens;
}

// The lines of one object of a content file: from its "m_Name: <name>" line to the next object.
std::vector<std::string> ContentObjectLines(const std::string& file, const std::string& name)
{
    std::ifstream in(std::string(VELTA_SOURCE_ROOT) + "/Content/Game/Assets/" + file);
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("- ", 0) == 0)
            inside = false;
        if (line == "    m_Name: " + name)
            inside = true;
        else if (inside)
            lines.push_back(line);
    }
    return lines;
}

// The menu atlas's sprites whose picture carries a word or a pictogram drawn by the builder.
const std::set<std::string>& PicturesWithMeaning()
{
    static const std::set<std::string> names = [] {
        std::set<std::string> found;
        for (const std::string& line : ContentObjectLines("Menu.yaml", "MenuAtlas"))
        {
            const size_t at = line.find("{ name: ");
            if (at != std::string::npos && line.find(" label: {") != std::string::npos)
                found.insert(line.substr(at + 8, line.find(',', at) - at - 8));
        }
        return found;
    }();
    return names;
}

// The values of one interface language's file, spaces as '_' (as the probe writes them).
std::set<std::string> LanguageTexts(const std::string& language)
{
    std::set<std::string> texts;
    for (const std::string& line : ContentObjectLines("Languages.yaml", language))
    {
        const size_t equals = line.find(" = ");
        if (equals == std::string::npos || line.find('#') < equals)
            continue;
        std::string value = line.substr(equals + 3);
        std::replace(value.begin(), value.end(), ' ', '_');
        texts.insert(value);
    }
    return texts;
}

// Whether two rectangles share more than slack pixels each way.
inline bool Overlap(const Rect& a, const Rect& b, float slack)
{
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > slack && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > slack;
}

inline bool Inside(const Rect& inner, const Rect& outer, float slack)
{
    return inner.x0 >= outer.x0 - slack && inner.y0 >= outer.y0 - slack && inner.x1 <= outer.x1 + slack && inner.y1 <= outer.y1 + slack;
}

inline bool Same(const Rect& a, const Rect& b)
{
    return std::fabs(a.x0 - b.x0) < 1 && std::fabs(a.y0 - b.y0) < 1 && std::fabs(a.x1 - b.x1) < 1 && std::fabs(a.y1 - b.y1) < 1;
}

// " by <w> x <h> (<a> and <b>)": how far two rectangles overlap.
inline std::string Extent(const Rect& a, const Rect& b)
{
    char text[160];
    std::snprintf(text, sizeof text, " by %.1f x %.1f (%.0f,%.0f-%.0f,%.0f and %.0f,%.0f-%.0f,%.0f)", std::min(a.x1, b.x1) - std::max(a.x0, b.x0),
                  std::min(a.y1, b.y1) - std::max(a.y0, b.y0), a.x0, a.y0, a.x1, a.y1, b.x0, b.y0, b.x1, b.y1);
    return text;
}

// The panels one of which the menu draws over the other: the start panel comes up over the
// lower part of the level screens' frame.
inline bool DrawnOverOnPurpose(const std::string& a, const std::string& b)
{
    static const std::set<std::pair<std::string, std::string>> pairs = {{"MenuPanelBottomBFrame", "MenuHiddenGroup6Frame"}};
    return pairs.count({a, b}) != 0 || pairs.count({b, a}) != 0;
}

// panelsAtRest: the listing waited for the screen's panels to end their slides, so that a text
// covering a panel is a fault of the layout and not a moment of a slide.
void CheckScreen(const Screen& screen, const std::string& where, bool panelsAtRest = false)
{
    SCOPED_TRACE(where);
    const std::vector<std::string> size = Split(screen.size, 'x');
    ASSERT_EQ(2u, size.size()) << screen.size;
    const float width = std::stof(size[0]), height = std::stof(size[1]);
    const std::set<std::string> texts = LanguageTexts(screen.language);
    std::vector<const Area*> shown;
    std::string listing;
    for (const Area& area : screen.areas)
    {
        // Areas wholly beyond the edges belong to the panels parked off the screen.
        if (area.x1 <= 0 || area.y1 <= 0 || area.x0 >= width || area.y0 >= height)
            continue;
        shown.push_back(&area);
        char rect[64];
        std::snprintf(rect, sizeof rect, " %.0f,%.0f-%.0f,%.0f", area.x0, area.y0, area.x1, area.y1);
        listing += "\n  " + area.name + rect + " to " + area.target + " shows " + area.shows + " pictures " + area.pictures;
    }
    ASSERT_FALSE(shown.empty());
    for (const Area* area : shown)
    {
        EXPECT_TRUE(area->x0 >= -0.5f && area->y0 >= -0.5f && area->x1 <= width + 0.5f && area->y1 <= height + 0.5f)
            << area->name << " leaves the screen: " << area->x0 << "," << area->y0 << "," << area->x1 << "," << area->y1;
        EXPECT_NE(std::string::npos, area->target.find(":live")) << area->name << " has no effect: " << area->target;
        bool says = false;
        for (const std::string& text : Split(area->shows, '|'))
            if (text != "-")
            {
                says = true;
                EXPECT_TRUE(texts.count(text) != 0) << area->name << " shows \"" << text << "\", no text of " << screen.language;
            }
        for (const std::string& picture : Split(area->pictures, '|'))
            says = says || PicturesWithMeaning().count(picture) != 0;
        EXPECT_TRUE(says) << area->name << " shows neither a text nor a picture that says what it does: " << area->pictures;
    }
    for (size_t i = 0; i < shown.size(); i++)
        for (size_t j = i + 1; j < shown.size(); j++)
        {
            const Area& a = *shown[i];
            const Area& b = *shown[j];
            const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
            EXPECT_FALSE(w > 0.5f && h > 0.5f) << a.name << " and " << b.name << " overlap by " << w << " x " << h;
        }
    // Texts: those wholly beyond the edges wait off the screen with their panels; a text partly
    // on the screen runs off it. A panel's text stays inside the panel's frame (a pixel of slack
    // for the glyphs' rounding).
    const auto onScreen = [&](const Rect& r) { return r.valid && r.x1 > 0 && r.y1 > 0 && r.x0 < width && r.y0 < height; };
    for (const ShownText& text : screen.texts)
    {
        if (!onScreen(text.rect))
            continue;
        const Rect& r = text.rect;
        EXPECT_TRUE(r.x0 >= -0.5f && r.y0 >= -0.5f && r.x1 <= width + 0.5f && r.y1 <= height + 0.5f)
            << "the text " << text.name << " runs off the screen: " << r.x0 << "," << r.y0 << "," << r.x1 << "," << r.y1;
        // A text on no frame may stand on a plate; else, outside every panel, it covers none.
        const Panel* plate = nullptr;
        if (text.frame == "-")
            for (const Panel& panel : screen.panels)
                if (panel.plate && Inside(r, panel.rect, 1.5f))
                    plate = &panel;
        if (panelsAtRest && text.frame == "-")
            for (const Panel& panel : screen.panels)
            {
                if (!onScreen(panel.rect) || &panel == plate)
                    continue;
                EXPECT_FALSE(Overlap(r, panel.rect, 1.5f))
                    << "the text " << text.name << " covers the " << (panel.plate ? "plate " : "panel ") << panel.name << Extent(r, panel.rect);
            }
        if (panelsAtRest)
            for (const Solid& solid : screen.solids)
            {
                if (!onScreen(solid.rect))
                    continue;
                if (solid.kind == "cube")
                {
                    EXPECT_FALSE(Overlap(r, solid.rect, 1.5f)) << "the text " << text.name << " lies across the level cube " << solid.name << Extent(r, solid.rect);
                }
                else if (text.frame == "-" && plate == nullptr && !text.outline)
                {
                    // A cloud's edge grazing the words' line box leaves them readable: it counts
                    // once it reaches a third of the line's height.
                    EXPECT_FALSE(Overlap(r, solid.rect, 1.5f) && std::min(r.y1, solid.rect.y1) - std::max(r.y0, solid.rect.y0) > (r.y1 - r.y0) / 3)
                        << "the text " << text.name << " stands over the " << solid.kind << " " << solid.name << " on no panel or plate and without an outline"
                        << Extent(r, solid.rect);
                }
            }
        if (!onScreen(text.frameRect))
            continue;
        const Rect& f = text.frameRect;
        const float slack = 1.5f;
        EXPECT_TRUE(r.x0 >= f.x0 - slack && r.y0 >= f.y0 - slack && r.x1 <= f.x1 + slack && r.y1 <= f.y1 + slack)
            << "the text " << text.name << " (" << r.x0 << "," << r.y0 << "," << r.x1 << "," << r.y1 << ") leaves its panel " << text.frame << " ("
            << f.x0 << "," << f.y0 << "," << f.x1 << "," << f.y1 << ")";
    }
    // Panels at rest: none hides a level cube, and none covers another but a pair drawn so on
    // purpose, or one panel's two frames on the same rectangle.
    if (panelsAtRest)
        for (size_t i = 0; i < screen.panels.size(); i++)
        {
            const Panel& a = screen.panels[i];
            if (!onScreen(a.rect))
                continue;
            for (const Solid& solid : screen.solids)
            {
                if (solid.kind == "cube" && onScreen(solid.rect))
                {
                    EXPECT_FALSE(Overlap(a.rect, solid.rect, 1.5f)) << "the panel " << a.name << " hides the level cube " << solid.name << Extent(a.rect, solid.rect);
                }
            }
            for (size_t j = i + 1; j < screen.panels.size(); j++)
            {
                const Panel& b = screen.panels[j];
                if (!onScreen(b.rect) || Same(a.rect, b.rect) || DrawnOverOnPurpose(a.name, b.name))
                    continue;
                EXPECT_FALSE(Overlap(a.rect, b.rect, 1.5f)) << "the panels " << a.name << " and " << b.name << " overlap" << Extent(a.rect, b.rect);
            }
        }
    // The listing of the screen's touch areas, in the test's output.
    std::cout << where << ":" << listing << std::endl;
}
}   // namespace
