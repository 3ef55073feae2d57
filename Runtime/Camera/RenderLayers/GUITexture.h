#pragma once
// An image drawn at a place on screen, with optional fixed borders (nine cells). It draws with
// the GUI texture shader and a property sheet of its own that holds the texture.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Math/Color.h"

class Texture;
namespace Tinctor
{
class PropertySheet;
}

class GUITexture : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUITexture, GUIElement, 131)
    DECLARE_OBJECT_SERIALIZE()
public:
    GUITexture(MemoryLabel label, ObjectCreationMode mode);

    virtual void Reset() override;
    virtual void AwakeAfterLoad(int mode) override;
    virtual void RenderGUIElement(const Rectf& cameraRect) override;
    virtual Rectf GetScreenRect(const Rectf& cameraRect) override;

    void SetTexture(Texture* texture);
    Texture* GetTexture() const;
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetBorders(int left, int right, int top, int bottom)
    {
        m_LeftBorder = left;
        m_RightBorder = right;
        m_TopBorder = top;
        m_BottomBorder = bottom;
    }
    const Tinctor::PropertySheet* GetSheet() const { return m_Sheet; }

    // Class clean-up: forgets the GUI texture material and shader.
    static void CleanupClass();

protected:
    virtual ~GUITexture() override;

private:
    void BuildSheet();
    void RememberTextureSize(Texture& texture);
    void DrawGeometry(const Rectf& rect);

    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color;
    Rectf m_PixelInset;
    int m_LeftBorder, m_RightBorder, m_TopBorder, m_BottomBorder;

    Tinctor::PropertySheet* m_Sheet = nullptr;
    int m_SheetTextureWidth = -1, m_SheetTextureHeight = -1, m_SheetMipLimit = -1;
};
