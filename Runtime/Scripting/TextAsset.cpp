// Text assets: their managed text and UTF-8 checks.
#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/SerializeUtility.h"

IMPLEMENT_OBJECT_CLASS(TextAsset)
IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

namespace
{
// Strict UTF-8 up to the first zero byte, for threads that may not ask the script runtime.
bool IsValidUTF8Text(const char* text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0)
    {
        unsigned char lead = *p;
        int extra;
        uint32_t value;
        if (lead < 0x80) { p++; continue; }
        else if ((lead & 0xE0) == 0xC0) { extra = 1; value = lead & 0x1F; }
        else if ((lead & 0xF0) == 0xE0) { extra = 2; value = lead & 0x0F; }
        else if ((lead & 0xF8) == 0xF0) { extra = 3; value = lead & 0x07; }
        else return false;
        p++;
        for (int i = 0; i < extra; i++, p++)
        {
            if ((*p & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (*p & 0x3F);
        }
        static const uint32_t kSmallest[4] = { 0, 0x80, 0x800, 0x10000 };
        if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
    }
    return true;
}

// Whether the script runtime can make a managed string of the text.
bool CanBecomeManagedString(const std::string& text)
{
    if (IsCurrentThreadAttachedToMono())
        return mono_string_new_wrapper(text.c_str()) != nullptr;
    return IsValidUTF8Text(text.c_str());
}
}

bool TextAsset::AssignScriptText(const std::string& text, bool keepBytes)
{
    m_Script = text;
    if (keepBytes || CanBecomeManagedString(m_Script))
        return true;
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
    {
        if ((unsigned char)c < 127)
            kept.push_back(c);
    }
    m_Script.swap(kept);
    return true;
}

const std::string& TextAsset::GetScriptClassName() const
{
    static const std::string empty;
    return empty;
}
