// Painting the built-in skin's textures and filling the skin's styles.
#include "Tools/VeltaData/BuiltinSkinBuilder.h"

#include <cstring>
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// Every skin texture is 16 x 16 (a power of two for every device): a one-pixel frame with cut
// corners around a vertical gradient, optionally with a square mark in the middle (a toggle
// that is on). Point-sampled, so the frame stays one pixel wide when the border slices it. The
// table gives the colours as they show on screen: the GUI texture shaders double a texture's
// colour (white GUI colours), so the texels hold half of it. Texture rows run from the bottom up.
constexpr int kSkinTextureSize = 16;

// One painted texture as a row of kSkinPaints. The colours are R, G, B, A bytes as they should
// look on screen; PaintBuiltinSkinTexture halves the first three when it writes the texels and
// keeps the alpha as given.
struct Paint
{
    // The full row name with its folder, compared exactly. The looks in kStyles leave the folder
    // out, and SetLook adds it.
    const char* name;
    // The gradient's end at row 15. The frame covers rows 0 and 15, so the two end colours are
    // only approached: the rows that show it are 1 to 14.
    UInt8 top[4];
    UInt8 bottom[4];
    UInt8 frame[4];
    // Draws the light 6 x 6 square of a switched-on toggle over the gradient.
    bool mark;
};

// A name here has to agree with its row in the resource table and with the texture named in
// kStyles. A name that differs is not reported while the styles are filled: SetLook then leaves
// that look without a background.
const Paint kSkinPaints[] = {
    {"GameSkin/box.png", {40, 40, 40, 200}, {30, 30, 30, 200}, {90, 90, 90, 255}, false},
    {"GameSkin/button.png", {110, 110, 110, 255}, {70, 70, 70, 255}, {20, 20, 20, 255}, false},
    {"GameSkin/button hover.png", {140, 140, 140, 255}, {95, 95, 95, 255}, {20, 20, 20, 255}, false},
    {"GameSkin/button active.png", {40, 40, 40, 255}, {60, 60, 60, 255}, {10, 10, 10, 255}, false},
    {"GameSkin/button on.png", {70, 90, 130, 255}, {50, 65, 100, 255}, {20, 20, 20, 255}, false},
    {"GameSkin/button on hover.png", {90, 115, 160, 255}, {65, 85, 125, 255}, {20, 20, 20, 255}, false},
    {"GameSkin/toggle.png", {60, 60, 60, 255}, {40, 40, 40, 255}, {150, 150, 150, 255}, false},
    {"GameSkin/toggle hover.png", {80, 80, 80, 255}, {55, 55, 55, 255}, {200, 200, 200, 255}, false},
    {"GameSkin/toggle active.png", {30, 30, 30, 255}, {30, 30, 30, 255}, {200, 200, 200, 255}, false},
    {"GameSkin/toggle on.png", {60, 60, 60, 255}, {40, 40, 40, 255}, {150, 150, 150, 255}, true},
    {"GameSkin/toggle on hover.png", {80, 80, 80, 255}, {55, 55, 55, 255}, {200, 200, 200, 255}, true},
    {"GameSkin/toggle on active.png", {30, 30, 30, 255}, {30, 30, 30, 255}, {200, 200, 200, 255}, true},
    {"GameSkin/window.png", {50, 50, 50, 235}, {35, 35, 35, 235}, {110, 110, 110, 255}, false},
    {"GameSkin/window on.png", {60, 60, 70, 245}, {40, 40, 50, 245}, {150, 150, 170, 255}, false},
    {"GameSkin/textfield.png", {25, 25, 25, 255}, {35, 35, 35, 255}, {100, 100, 100, 255}, false},
    {"GameSkin/textfield hover.png", {30, 30, 30, 255}, {40, 40, 40, 255}, {140, 140, 140, 255}, false},
    {"GameSkin/textfield on.png", {20, 20, 25, 255}, {30, 30, 35, 255}, {120, 140, 190, 255}, false},
    {"GameSkin/horizontalslider.png", {30, 30, 30, 255}, {50, 50, 50, 255}, {80, 80, 80, 255}, false},
    {"GameSkin/verticalslider.png", {30, 30, 30, 255}, {50, 50, 50, 255}, {80, 80, 80, 255}, false},
    {"GameSkin/slider thumb.png", {170, 170, 170, 255}, {120, 120, 120, 255}, {30, 30, 30, 255}, false},
    {"GameSkin/slidert humb hover.png", {200, 200, 200, 255}, {150, 150, 150, 255}, {30, 30, 30, 255}, false},
    {"GameSkin/slider thumb active.png", {110, 110, 110, 255}, {140, 140, 140, 255}, {30, 30, 30, 255}, false},
    {"GameSkin/horizontal scrollbar.png", {30, 30, 30, 255}, {45, 45, 45, 255}, {70, 70, 70, 255}, false},
    {"GameSkin/vertical scrollbar.png", {30, 30, 30, 255}, {45, 45, 45, 255}, {70, 70, 70, 255}, false},
    {"GameSkin/horizontal scrollbar thumb.png", {120, 120, 120, 255}, {90, 90, 90, 255}, {30, 30, 30, 255}, false},
    {"GameSkin/vertical scrollbar thumb.png", {120, 120, 120, 255}, {90, 90, 90, 255}, {30, 30, 30, 255}, false},
};

// Gives a pointer into the constant table, valid for the whole run, or null for a row that is not
// a skin texture.
const Paint* FindPaint(const std::string& name)
{
    for (const Paint& paint : kSkinPaints)
        if (name == paint.name)
            return &paint;
    return nullptr;
}

// ---- managed fields of the skin, set by name

MonoClassField* FieldOf(MonoObject* object, const char* name)
{
    // A null object gives a null field. The helpers below rely on this, so a missing object or
    // field further up turns later reads and writes into no-ops instead of a crash.
    return object != nullptr ? mono_class_get_field_from_name(mono_object_get_class(object), name) : nullptr;
}

// Reads a field that holds a reference. The result is null when the object is null, when the class
// has no such field and when the field itself holds null, so callers test one value for all three.
MonoObject* ObjectField(MonoObject* object, const char* name)
{
    MonoObject* value = nullptr;
    if (MonoClassField* field = FieldOf(object, name))
        mono_field_get_value(object, field, &value);
    return value;
}

// Writes a plain value into a field. Mono copies as many bytes as the managed field's type has, so
// T must match that type in size: an int or enum goes in as int32_t and a managed bool as a
// one-byte UInt8. References don't go through here, since Mono takes the object itself for them
// and not the address of a variable.
template<class T> void SetValue(MonoObject* object, const char* name, T value)
{
    if (MonoClassField* field = FieldOf(object, name))
        mono_field_set_value(object, field, &value);
}

// The order is left, right, top, bottom, which the initialisers in kStyles depend on: {6, 6, 3, 3}
// is 6 at the sides and 3 above and below.
struct Edges
{
    int left, right, top, bottom;
};

void SetEdges(MonoObject* style, const char* name, const Edges& edges)
{
    // The style's own offsets object is changed in place, not replaced. If the style has none, the
    // four writes below do nothing.
    MonoObject* offsets = ObjectField(style, name);
    SetValue<int32_t>(offsets, "m_Left", edges.left);
    SetValue<int32_t>(offsets, "m_Right", edges.right);
    SetValue<int32_t>(offsets, "m_Top", edges.top);
    SetValue<int32_t>(offsets, "m_Bottom", edges.bottom);
}

// One look: its background (a skin texture by row name, or none) and text colour.
void SetLook(MonoObject* style, const char* look, const std::map<std::string, Texture2D*>& textures, const char* texture, const ColorRGBAf& text)
{
    // The look's state object must already exist in the style; a style without it is skipped
    // silently, text colour included.
    MonoObject* state = ObjectField(style, look);
    if (state == nullptr)
        return;
    // A null texture, as in the label's look, leaves the background as it was and still sets the
    // text colour.
    if (texture != nullptr)
    {
        // "box.png" is looked up as "GameSkin/box.png", the name the texture has in kSkinPaints.
        auto found = textures.find(std::string("GameSkin/") + texture);
        if (found != textures.end())
            if (MonoClassField* field = FieldOf(state, "m_Background"))
                mono_field_set_value(state, field, ObjectToScriptingObject(found->second));
    }
    SetValue<ColorRGBAf>(state, "m_TextColor", text);
}

// Text anchors.
constexpr int kUpperLeft = 0, kUpperCenter = 1, kMiddleLeft = 3, kMiddleCenter = 4;

const ColorRGBAf kText(0.9f, 0.9f, 0.9f, 1);
const ColorRGBAf kBrightText(1, 1, 1, 1);
const ColorRGBAf kDimText(0.8f, 0.8f, 0.8f, 1);

// One state of a style: the managed field that holds it, the background's file name without its
// folder, and the text colour.
struct LookRow
{
    // Null marks an unused slot of StyleRow::looks.
    const char* look;
    const char* texture;
    ColorRGBAf text;
};

// One style of the skin as plain data, copied field by field by BuildBuiltinSkin. The initialisers
// are positional, so a member added or moved here means editing every row of kStyles.
struct StyleRow
{
    const char* field;
    // Slots that a row leaves out have a null look and are skipped, so a row may give from none to
    // five looks.
    LookRow looks[5];
    Edges border, padding, margin, overflow;
    int alignment;
    bool wordWrap;
    float fixedWidth, fixedHeight;
    bool stretchWidth;
};

// The borders have to suit the painted 16 x 16 images. The toggle's border of 14 at the left and
// top holds the whole mark (pixels 5 to 10), so the mark keeps its size and only the last two
// columns and the bottom two rows can stretch. Its left padding of 17 then starts the text just
// past the 16-pixel image.
const StyleRow kStyles[] = {
    {"m_Box", {{"m_Normal", "box.png", kDimText}}, {6, 6, 6, 6}, {4, 4, 4, 4}, {4, 4, 4, 4}, {}, kUpperCenter, false, 0, 0, true},
    {"m_Button",
     {{"m_Normal", "button.png", kText}, {"m_Hover", "button hover.png", kBrightText}, {"m_Active", "button active.png", kText},
      {"m_OnNormal", "button on.png", kText}, {"m_OnHover", "button on hover.png", kBrightText}},
     {6, 6, 6, 6}, {6, 6, 3, 3}, {4, 4, 4, 4}, {}, kMiddleCenter, false, 0, 0, true},
    {"m_Toggle",
     {{"m_Normal", "toggle.png", kText}, {"m_Hover", "toggle hover.png", kBrightText}, {"m_Active", "toggle active.png", kText},
      {"m_OnNormal", "toggle on.png", kText}, {"m_OnHover", "toggle on hover.png", kBrightText}},
     {14, 0, 14, 0}, {17, 0, 1, 0}, {4, 4, 4, 4}, {0, 0, -1, 0}, kUpperLeft, false, 0, 0, false},
    {"m_Label", {{"m_Normal", nullptr, kText}}, {}, {0, 0, 3, 3}, {4, 4, 4, 4}, {}, kUpperLeft, true, 0, 0, true},
    {"m_TextField",
     {{"m_Normal", "textfield.png", kDimText}, {"m_Hover", "textfield hover.png", kText}, {"m_Focused", "textfield on.png", kBrightText}},
     {3, 3, 3, 3}, {3, 3, 3, 3}, {4, 4, 4, 4}, {}, kUpperLeft, false, 0, 0, true},
    {"m_TextArea",
     {{"m_Normal", "textfield.png", kDimText}, {"m_Hover", "textfield hover.png", kText}, {"m_Focused", "textfield on.png", kBrightText}},
     {3, 3, 3, 3}, {3, 3, 3, 3}, {4, 4, 4, 4}, {}, kUpperLeft, true, 0, 0, true},
    {"m_Window", {{"m_Normal", "window.png", kText}, {"m_OnNormal", "window on.png", kBrightText}}, {8, 8, 8, 8}, {8, 8, 20, 8}, {}, {}, kUpperCenter,
     false, 0, 0, true},
    {"m_HorizontalSlider", {{"m_Normal", "horizontalslider.png", kText}}, {3, 3, 3, 3}, {-1, -1, 0, 0}, {4, 4, 4, 4}, {}, kUpperLeft, false, 0, 12,
     true},
    {"m_HorizontalSliderThumb",
     {{"m_Normal", "slider thumb.png", kText}, {"m_Hover", "slidert humb hover.png", kText}, {"m_Active", "slider thumb active.png", kText}},
     {4, 4, 4, 4}, {6, 6, 0, 0}, {}, {}, kUpperLeft, false, 12, 12, false},
    {"m_VerticalSlider", {{"m_Normal", "verticalslider.png", kText}}, {3, 3, 3, 3}, {0, 0, -1, -1}, {4, 4, 4, 4}, {}, kUpperLeft, false, 12, 0,
     false},
    {"m_VerticalSliderThumb",
     {{"m_Normal", "slider thumb.png", kText}, {"m_Hover", "slidert humb hover.png", kText}, {"m_Active", "slider thumb active.png", kText}},
     {4, 4, 4, 4}, {0, 0, 6, 6}, {}, {}, kUpperLeft, false, 12, 12, false},
    {"m_HorizontalScrollbar", {{"m_Normal", "horizontal scrollbar.png", kText}}, {6, 6, 3, 3}, {}, {4, 4, 1, 4}, {}, kUpperLeft, false, 0, 15, true},
    {"m_HorizontalScrollbarThumb", {{"m_Normal", "horizontal scrollbar thumb.png", kText}}, {6, 6, 6, 6}, {6, 6, 0, 0}, {}, {}, kUpperLeft, false, 0,
     13, true},
    {"m_HorizontalScrollbarLeftButton", {}, {}, {}, {}, {}, kUpperLeft, false, 0, 0, true},
    {"m_HorizontalScrollbarRightButton", {}, {}, {}, {}, {}, kUpperLeft, false, 0, 0, true},
    {"m_VerticalScrollbar", {{"m_Normal", "vertical scrollbar.png", kText}}, {3, 3, 6, 6}, {}, {1, 4, 4, 4}, {}, kUpperLeft, false, 15, 0, false},
    {"m_VerticalScrollbarThumb", {{"m_Normal", "vertical scrollbar thumb.png", kText}}, {6, 6, 6, 6}, {0, 0, 6, 6}, {}, {}, kUpperLeft, false, 13, 0,
     false},
    {"m_VerticalScrollbarUpButton", {}, {}, {}, {}, {}, kUpperLeft, false, 0, 0, true},
    {"m_VerticalScrollbarDownButton", {}, {}, {}, {}, {}, kUpperLeft, false, 0, 0, true},
    {"m_ScrollView", {}, {}, {}, {}, {}, kUpperLeft, false, 0, 0, true},
};
// This catches a lost or extra row at compile time, but not a misspelt one. A wrong style field
// makes BuildBuiltinSkin fail, while a wrong look field is passed over by SetLook.
static_assert(sizeof(kStyles) / sizeof(kStyles[0]) == 20, "a skin has twenty styles");
}   // namespace

bool PaintBuiltinSkinTexture(const std::string& rowName, Texture2D& texture)
{
    // The name is looked up before the texture is touched. False also comes back when the texture
    // can't be initialised, so the result alone doesn't tell the two cases apart.
    const Paint* paint = FindPaint(rowName);
    if (paint == nullptr || !texture.InitTexture(kSkinTextureSize, kSkinTextureSize, kTexFormatRGBA32, 0, 1))
        return false;
    UInt8* pixels = texture.GetRawImageData();
    const int last = kSkinTextureSize - 1;
    for (int y = 0; y < kSkinTextureSize; y++)
        for (int x = 0; x < kSkinTextureSize; x++)
        {
            // Four bytes a pixel, row after row from the bottom: x = 3, y = 2 starts at byte (2 *
            // 16 + 3) * 4 = 140.
            UInt8* p = pixels + (y * kSkinTextureSize + x) * 4;
            const bool edgeX = x == 0 || x == last, edgeY = y == 0 || y == last;
            // The four corner pixels are fully transparent, which gives the cut corners.
            if (edgeX && edgeY)
                std::memset(p, 0, 4);
            else
            {
                // The colour as seen on screen, chosen in order: frame, mark, gradient. For the
                // plain button (bottom 70, top 110), row 1 gives (70 * 14 + 110 * 1) / 15 = 72 and
                // row 14 gives 107. Alpha runs along the same gradient.
                UInt8 shown[4];
                if (edgeX || edgeY)
                    std::memcpy(shown, paint->frame, 4);
                else if (paint->mark && x >= 5 && x <= 10 && y >= 5 && y <= 10)
                    std::memset(shown, 230, 4);
                else
                    for (int c = 0; c < 4; c++)
                        shown[c] = (UInt8)((paint->bottom[c] * (last - y) + paint->top[c] * y) / last);
                // Only the colours are halved, for the doubling in the GUI shaders: 72 is stored
                // as 36. Halving alpha as well would make the skin half transparent.
                for (int c = 0; c < 3; c++)
                    p[c] = shown[c] / 2;
                p[3] = shown[3];
            }
        }
    texture.SetFilterMode(0);
    texture.SetWrapMode(1);
    return true;
}

void NameBuiltinScript(const std::string& rowName, MonoScript& script)
{
    // Other rows keep whatever names the script has.
    if (rowName != "GUISkin")
        return;
    script.SetClassName(rowName);
    script.SetNameSpace("VeltaEngine");
    // The player finds an assembly by its file name in the script manager's list.
    script.SetAssemblyName("VeltaEngine.dll");
    // The runtime is tested before its manager is asked for. Linking here gives the script the
    // class that BuildBuiltinSkin checks for, so name the script first and build the skin
    // afterwards, with the runtime up.
    if (IsMonoRuntimeInitialized() && GetMonoManager() != nullptr)
        script.RelinkClass();
}

bool BuildBuiltinSkin(MonoBehaviour& skin, MonoScript& script, const std::map<std::string, Texture2D*>& textures, std::string& error)
{
    // Checked before the skin is touched, so on this failure the object stays empty.
    if (script.GetClass() == nullptr)
    {
        error = "the script runtime does not know the class VeltaEngine.GUISkin";
        return false;
    }
    // The script has to be set before the instance is asked for, because it decides the instance's
    // managed class.
    skin.SetScript(PPtr<MonoScript>(&script));
    MonoObject* instance = skin.GetInstance();
    if (instance == nullptr)
    {
        error = "the built-in skin could not be made";
        return false;
    }
    // The first lookup makes the twenty styles and names them by their keys.
    CallMonoMethodByName(instance, "FindStyle", reinterpret_cast<MonoObject*>(ScriptingStringNew("box")), skin.GetInstanceID());
    // Runs after FindStyle, since the style objects it fills don't exist before that call.
    for (const StyleRow& row : kStyles)
    {
        MonoObject* style = ObjectField(instance, row.field);
        // The build stops at the first missing style. Rows before it are already filled, so a
        // caller must not take the skin as complete after false.
        if (style == nullptr)
        {
            error = std::string("the built-in skin has no style ") + row.field;
            return false;
        }
        for (const LookRow& look : row.looks)
            if (look.look != nullptr)
                SetLook(style, look.look, textures, look.texture, look.text);
        // The measures are written even when they are zero, so the table and not the managed
        // class's defaults decides them.
        SetEdges(style, "m_Border", row.border);
        SetEdges(style, "m_Padding", row.padding);
        SetEdges(style, "m_Margin", row.margin);
        SetEdges(style, "m_Overflow", row.overflow);
        SetValue<int32_t>(style, "m_Alignment", row.alignment);
        SetValue<UInt8>(style, "m_WordWrap", row.wordWrap ? 1 : 0);
        SetValue<float>(style, "m_FixedWidth", row.fixedWidth);
        SetValue<float>(style, "m_FixedHeight", row.fixedHeight);
        SetValue<UInt8>(style, "m_StretchWidth", row.stretchWidth ? 1 : 0);
    }
    return true;
}
