#pragma once
// A string drawn in a font at a place on screen. Without a font it draws in the built-in
// "Arial.ttf", without a material in the font's material.
#include <string>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Math/Vector2.h"

class Font;
class TextLayout;
namespace Velta
{
class Material;
}

class GUIText : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUIText, GUIElement, 132)
    DECLARE_OBJECT_SERIALIZE()
public:
    GUIText(MemoryLabel label, ObjectCreationMode mode);

    virtual void Reset() override;
    virtual void RenderGUIElement(const Rectf& cameraRect) override;
    virtual Rectf GetScreenRect(const Rectf& cameraRect) override;

    // Both or false; the built-in font stands in for what is missing.
    bool GetFontAndMaterial(Font*& font, Velta::Material*& material);
    Font* GetFont() const;
    void SetMaterial(Velta::Material* material);
    PPtr<Velta::Material> GetMaterialPPtr() const { return m_Material; }
    void SetupTextLayout(TextLayout& layout, Font& font);

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    void SetFont(Font* font);
    void SetAnchor(int anchor) { m_Anchor = (SInt16)anchor; }
    void SetAlignment(int alignment) { m_Alignment = (SInt16)alignment; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetTabSize(float size) { m_TabSize = size; }
    void SetFontSize(int size) { m_FontSize = size; }
    void SetFontStyle(int style) { m_FontStyle = style; }
    int GetFontSize() const { return m_FontSize; }
    int GetFontStyle() const { return m_FontStyle; }
    void SetPixelCorrect(bool value) { m_PixelCorrect = value; }

    // Forgets the remembered built-in font (tests that replace the built-in resources).
    static void ForgetBuiltinFont();

protected:
    virtual ~GUIText() override {}

private:
    std::string m_Text;
    SInt16 m_Anchor;
    SInt16 m_Alignment;
    Vector2f m_PixelOffset;
    float m_LineSpacing;
    float m_TabSize;
    PPtr<Font> m_Font;
    PPtr<Velta::Material> m_Material;
    int m_FontSize;
    int m_FontStyle;
    bool m_PixelCorrect;
};
