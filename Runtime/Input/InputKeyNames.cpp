// The key-name tables: built once, on first use, and never changed. Names are what the data
// stores for an axis's buttons, so they are fixed texts.
#include <cstdio>
#include <map>
#include "Runtime/Input/InputManager.h"

namespace
{
// Translates between key codes and their texts in both directions. The constructor fills an array
// indexed by code, first from fixed rows and then from numbered ranges, and finally derives the
// name-to-code map from that array, so the two directions agree. Both lookup functions reach one
// shared instance through Tables(), which builds it on the first call. Code 0 is left unnamed, and
// an empty or unknown name maps back to 0.
struct KeyNameTables
{
    std::string names[kKeyCodeCount];
    std::map<std::string, int, std::less<std::string>, STLAllocator<std::pair<const std::string, int>, kMemDefault>> codes;

    KeyNameTables()
    {
        static const struct
        {
            int code;
            const char* name;
        } kFixed[] = {
            {8, "backspace"},      {9, "tab"},           {12, "clear"},        {13, "return"},      {19, "pause"},
            {27, "escape"},        {32, "space"},        {127, "delete"},      {266, "[.]"},        {267, "[/]"},
            {268, "[*]"},          {269, "[-]"},         {270, "[+]"},         {271, "enter"},      {272, "equals"},
            {273, "up"},           {274, "down"},        {275, "right"},       {276, "left"},       {277, "insert"},
            {278, "home"},         {279, "end"},         {280, "page up"},     {281, "page down"},  {300, "numlock"},
            {301, "caps lock"},    {302, "scroll lock"}, {303, "right shift"}, {304, "left shift"}, {305, "right ctrl"},
            {306, "left ctrl"},    {307, "right alt"},   {308, "left alt"},    {309, "right cmd"},  {310, "left cmd"},
            {311, "left super"},   {312, "right super"}, {313, "alt gr"},      {314, "compose"},    {315, "help"},
            {316, "print screen"}, {317, "sys req"},     {318, "break"},       {319, "menu"},       {320, "power"},
            {321, "euro"},         {322, "undo"},
        };
        for (const auto& row : kFixed)
            names[row.code] = row.name;
        // Codes 33 to 122 are named by their own character, so 97 is "a". The percent sign (37)
        // and the capitals (65 to 90) stay unnamed, so looking up "A" gives 0.
        for (int c = 33; c <= 122; ++c)
            if (c != 37 && (c < 65 || c > 90))
                names[c] = std::string(1, (char)c);
        char text[64];
        for (int c = 160; c <= 255; ++c)
        {
            std::snprintf(text, sizeof(text), "world %d", c - 160);
            names[c] = text;
        }
        for (int c = 256; c <= 265; ++c)
        {
            std::snprintf(text, sizeof(text), "[%d]", c - 256);
            names[c] = text;
        }
        for (int c = 282; c <= 296; ++c)
        {
            std::snprintf(text, sizeof(text), "f%d", c - 281);
            names[c] = text;
        }
        for (int c = 323; c <= 329; ++c)
        {
            std::snprintf(text, sizeof(text), "mouse %d", c - 323);
            names[c] = text;
        }
        for (int b = 0; b < 20; ++b)
        {
            std::snprintf(text, sizeof(text), "joystick button %d", b);
            names[330 + b] = text;
        }
        for (int j = 1; j <= 11; ++j)
            for (int b = 0; b < 20; ++b)
            {
                std::snprintf(text, sizeof(text), "joystick %d button %d", j, b);
                // Each joystick takes 20 codes: joystick 1 button 0 is 350, and joystick 11 button
                // 19 is 330 + 220 + 19 = 569, the last index of the array.
                names[330 + 20 * j + b] = text;
            }
        // Must run last, since it inverts what the earlier steps stored. Unnamed codes are skipped
        // to keep the empty name out of the map.
        for (int c = 0; c < kKeyCodeCount; ++c)
            if (!names[c].empty())
                codes.emplace(names[c], c);
    }
};

const KeyNameTables& Tables()
{
    static const KeyNameTables tables;
    return tables;
}
}

std::string KeyCodeToName(int code)
{
    if (code < 0 || code >= kKeyCodeCount)
        return std::string();
    return Tables().names[code];
}

int NameToKeyCode(const std::string& name)
{
    const auto& codes = Tables().codes;
    auto found = codes.find(name);
    return found != codes.end() ? found->second : 0;
}
