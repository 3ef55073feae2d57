#pragma once
// Screen-space texture drawing: a texture into a screen rectangle (y down), optionally with fixed
// borders (nine-slice), in whatever projection is loaded. Main thread, while rendering or in a
// GUI repaint.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

class Texture;
class Shader;
namespace Velta
{
class Material;
}
namespace Tinctor
{
class PropertySheet;
}


// Borders are in whole pixels; a null material draws with the GUI texture material.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Velta::Material* material);
void DrawGUITextureWithBorders(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                               ColorRGBA32 color, Velta::Material* material);
void DrawGUITextureSimple(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Velta::Material* material);
// The GUI's own drawing: the clip material, so that nothing leaves the current clip.
void DrawGUIClipTexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                        const ColorRGBAf& color);

// Binds the texture as "_MainTex" and sets its scale so that a non-power-of-two texture's padding
// never shows.
void SetGUIMainTexture(Tinctor::PropertySheet& sheet, Texture* texture);

// Created on first use and kept, and made again when something destroyed either;
// ForgetGUITextureMaterial drops both (class clean-up).
Velta::Material* GetGUITextureMaterial();
Shader* GetGUITextureShader();
void ForgetGUITextureMaterial();
