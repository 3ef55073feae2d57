#pragma once
// The GUI style, its states and offsets, as a GUI skin serializes them.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializationTypes.h"

class Font;
class Texture;
class Texture2D;
class TextMeshGenerator2;
struct UTF16String;

// The text of a GUI control's content; its image travels beside it (null for none).
using StyleContent = UTF16String;

// One look of a style: background image and text colour.
struct GUIStyleState
{
    PPtr<Texture2D> background;
    ColorRGBAf textColor{0, 0, 0, 1};
};

// Insets in whole pixels, in the order left, right, top, bottom.
struct EdgeOffsets
{
    SInt32 left = 0;
    SInt32 right = 0;
    SInt32 top = 0;
    SInt32 bottom = 0;

    // The rectangle shrunk by the insets.
    Rectf Remove(const Rectf& rect) const;
    // The rectangle grown by the insets.
    Rectf Add(const Rectf& rect) const;
};

// The native record of a script-side style. The script side copies its values in field by field,
// in this order; the operations here only read them. Alignment is 0..8 row by row (0 upper left);
// clipping 0 lets content run past the edges; image position 0 puts the image left of the text,
// 1 above it, 2 draws the image only and 3 the text only. Main thread only.
struct GUIStyle
{
    GUIStyleState normal, hover, active, focused, onNormal, onHover, onActive, onFocused;
    EdgeOffsets border;     // background insets that are not stretched
    EdgeOffsets margin;     // read by the script-side layout only
    EdgeOffsets padding;    // content insets
    EdgeOffsets overflow;   // how far the background reaches outside the rectangle
    PPtr<Font> font;
    SInt32 alignment = 0;
    bool wordWrap = false;
    SInt32 clipping = 0;
    SInt32 imagePosition = 0;
    Vector2f contentOffset{0, 0};
    Vector2f clipOffset{0, 0};
    float fixedWidth = 0;   // 0: measured or given
    float fixedHeight = 0;
    SInt32 fontSize = 0;   // overrides for dynamic fonts
    SInt32 fontStyle = 0;

    // Background and content, the rectangle snapped to whole pixels by its edges.
    void Draw(const Rectf& rect, const StyleContent& content, Texture* image, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus) const;
    // Background, then (with keyboard focus) the selection from first to last or, as composition,
    // its underline and a cursor at last, then the content.
    void DrawWithTextSelection(const Rectf& rect, const StyleContent& content, Texture* image, bool isHover, bool isActive, bool on,
                               bool hasKeyboardFocus, bool drawSelectionAsComposition, int first, int last, const ColorRGBAf& cursorColor,
                               const ColorRGBAf& selectionColor) const;
    void DrawCursor(const Rectf& rect, const StyleContent& content, Texture* image, int index, const ColorRGBAf& cursorColor) const;

    Vector2f CalcSize(const StyleContent& content, Texture* image) const;
    float CalcHeight(const StyleContent& content, Texture* image, float width) const;
    void CalcMinMaxWidth(const StyleContent& content, Texture* image, float& minWidth, float& maxWidth) const;
    int GetCursorStringIndex(const Rectf& rect, const StyleContent& content, Texture* image, const Vector2f& point) const;
    Vector2f GetCursorPixelPosition(const Rectf& rect, const StyleContent& content, Texture* image, int index) const;
    float GetLineHeight() const;

    // The style's font, else the default GUI font, else the built-in "Arial.ttf"; null (after a
    // report) when none can be had.
    Font* GetFont() const;
    // The layout of the content in the rectangle; null when the style draws its image only and wraps.
    TextMeshGenerator2* GetGenerator(const Rectf& rect, const StyleContent& content, Texture* image) const;
    // The look for the control's state; a look without a background is never chosen.
    const GUIStyleState& GetState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;

private:
    Rectf ApplyFixedSize(const Rectf& rect) const;
    void DrawBackground(const Rectf& rect, const GUIStyleState& state) const;
    void DrawContent(const Rectf& rect, const StyleContent& content, Texture* image, const GUIStyleState& state) const;
    void DrawText(const Rectf& textRect, TextMeshGenerator2& generator, const ColorRGBAf& color) const;
    void DrawTextSelection(const Rectf& rect, const StyleContent& content, Texture* image, int first, int last,
                           const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;
    void DrawCompositionUnderline(const Rectf& rect, const StyleContent& content, Texture* image, int first, int last,
                                  const GUIStyleState& state) const;
    // The size and style overrides, which count only with the style's own font.
    int OverrideSize() const;
    int OverrideStyle() const;
};

// The script side mirrors these layouts when it copies its style in.
static_assert(sizeof(GUIStyleState) == 20, "background instance ID, then the text colour");
static_assert(sizeof(EdgeOffsets) == 16, "four SInt32");

// The global GUI drawing state: colours, enabled flag and default font, for the whole run.
// Colours multiply per channel into everything styles draw.
void SetGUIColors(const ColorRGBAf& color, const ColorRGBAf& backgroundColor, const ColorRGBAf& contentColor);
const ColorRGBAf& GetGUIColor();
const ColorRGBAf& GetGUIBackgroundColor();
const ColorRGBAf& GetGUIContentColor();
// Disabled, styles draw at half alpha, in their normal look and without cursor or selection.
void SetGUIEnabled(bool enabled);
bool GetGUIEnabled();
// The font of styles without one; null selects the built-in "Arial.ttf".
void SetGUIDefaultFont(Font* font);
PPtr<Font> GetGUIDefaultFont();
// Back to start-up's values (tests).
void ResetGUIStyleGlobals();
