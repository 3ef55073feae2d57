#pragma once
// The clip stack of the immediate-mode GUI.
#include <cstdint>
#include <vector>
#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

struct GUIClipState;
GUIClipState& GetGUIClipState();

// One clip area of a GUI pass. Unclipped position = clip-local position + scroll offset + corner.
struct GUIClip
{
    float x = 0, y = 0, width = 0, height = 0;
    Vector2f scrollOffset{0, 0};
    Vector2f globalScrollOffset{0, 0};
    Vector2f renderOffset{0, 0};

    // The operations on the clip stack of GetGUIClipState(); type is the event's type.
    static void Begin(InputEvent& event, int type);
    static void End(int type);
    static void EndThroughException();
    static void Push(InputEvent& event, int type, const Rectf& rect, Vector2f scrollOffset, Vector2f renderOffset, bool resetOffset);
    static void Pop(InputEvent& event, int type);
    static void SetMatrix(InputEvent& event, int type, const Matrix4x4f& matrix);
    static const Matrix4x4f& GetMatrix();
    static Vector2f Clip(Vector2f point);
    static Vector2f Unclip(Vector2f point);
    static Rectf UnclipRect(const Rectf& rect);
    static Rectf GetVisibleRect();
    static bool GetEnabled();
    static Vector2f GetAbsoluteMousePosition();
    // Applies the top clip again; nothing with an empty stack.
    static void Reapply(InputEvent& event, int type);
};

// The nested clip areas of the running OnGUI under the GUI matrix. Every operation that changes the
// top clip rewrites the event's mouse position and delta into the new clip-local coordinates.
// Main thread only.
struct GUIClipState
{
    std::vector<GUIClip> stack;
    Matrix4x4f matrix = Matrix4x4f::identity;
    Matrix4x4f inverseMatrix = Matrix4x4f::identity;
    Vector2f absoluteMousePosition{0, 0};
    Vector2f absolutePreviousMousePosition{0, 0};
    Rectf visibleRect{0, 0, 0, 0};
    bool enabled = false;
};

// Back to the state of engine start-up (empty stack, identity matrices).
void InitGUIClipState();

// The matrix that maps clip-local points inside rect to clip-texture coordinates 1/16..15/16 (the
// opaque texels); a width or height of 0 or less scales by +infinity so nothing is inside.
Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& rect);
// Remembers rect and loads its clip-texture matrix into the device's "_GUIClipTextureMatrix"
// (when there is a device).
void SetGUIClipRect(const Rectf& rect);
// The rectangle last given to SetGUIClipRect; all zero at start-up.
const Rectf& GetGUIClipRect();

class Texture2D;
// The 16 x 16 one-byte clip texture the GUI materials mask with: 0 on the outermost texels, 255
// inside, point filtered and clamped. Made on the first call and kept for the run; null only when
// it cannot be made.
Texture2D* InitializeGUIClipTexture();

namespace Velta
{
class Material;
}
// The GUI's clip and blit materials, each made on first use from its built-in shader with the clip
// texture ready, and kept for the run; null when no shader can be had.
Velta::Material* GetGUIClipMaterial();
Velta::Material* GetGUIBlitMaterial();
// The material GUI styles draw text with, made like the other two on the first text draw.
Velta::Material* GetGUITextMaterial();
// Drops the references to the clip texture and the materials (their objects are the caller's to
// destroy): engine clean-up and tests.
void ForgetGUIClipResources();
