// GUI clipping: the clip stack, point and event transforms, and the clip texture and GUI
// materials.
#include "Runtime/GUI/GUIClip.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/TexEnv.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Turns the screen position of the mouse into the coordinates of the innermost GUI clip and, on
// repaint, loads the projection and mask that draw in those same coordinates. Begin records the
// screen position and lays down a base clip, Push and Pop nest clips on it, and End takes the base
// off again. Begin, Push, Pop and an accepted matrix change all finish in Apply, which starts from
// the recorded position each time, so nesting adds no error. The clip texture and the GUI
// materials are made on first request and share the mask set by SetGUIClipRect.
GUIClipState g_ClipState;
// The last rectangle given to SetGUIClipRect, in the clip's local coordinates, kept even when
// there is no graphics device.
Rectf g_GUIClipRect{0, 0, 0, 0};
// By instance ID: an unload of everything may destroy them, and they are made again then.
PPtr<Texture2D> g_GUIClipTexture;
PPtr<Velta::Material> g_GUIClipMaterial;
PPtr<Velta::Material> g_GUIBlitMaterial;
PPtr<Velta::Material> g_GUITextMaterial;

constexpr int kGUIClipTextureSize = 16;
// Hidden and never saved.
constexpr int kGUIHideFlags = 13;

// The point (x, y, 0) through m with the perspective divide; the zero vector when w is about 0.
Vector2f TransformPoint(const Matrix4x4f& m, Vector2f p)
{
    // The matrix is stored by columns, so elements 0, 4 and 12 form the x row. The z column is
    // left out because z is 0.
    float x = m[0] * p.x + m[4] * p.y + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[13];
    float w = m[3] * p.x + m[7] * p.y + m[15];
    if (std::fabs(w) <= 1e-7f)
        return Vector2f(0, 0);
    return Vector2f(x / w, y / w);
}

void ClipEvent(InputEvent& event, int type)
{
    GUIClipState& s = g_ClipState;
    if (s.stack.empty())
        return;
    const GUIClip& top = s.stack.back();
    // Computed from the recorded screen position, not from the event, whose position is already
    // local to an earlier clip after the first Apply.
    Vector2f local = GUIClip::Clip(s.absoluteMousePosition);
    event.mousePositionX = local.x;
    event.mousePositionY = local.y;
    Vector2f q = TransformPoint(s.inverseMatrix, s.absoluteMousePosition);
    // Written so that a NaN anywhere compares false.
    s.enabled = q.x >= top.x && q.x < top.x + top.width && q.y >= top.y && q.y < top.y + top.height;
    // A wheel event carries the wheel's movement in its delta, so that is left as it came. For the
    // others the delta is rebuilt from two local positions and follows the GUI matrix: at scale 2,
    // a move of 10 pixels becomes 5.
    if (type != InputEvent::kScrollWheel)
    {
        Vector2f previous = GUIClip::Clip(s.absolutePreviousMousePosition);
        event.deltaX = local.x - previous.x;
        event.deltaY = local.y - previous.y;
    }
}

// Script rectangles and matrices may hold NaN, infinities or huge values: they convert to 0 or
// to the end of the range instead of overflowing.
int FloorToIntSafe(float v)
{
    // Only NaN differs from itself. It must be caught here, since the range checks below are false
    // for NaN and the cast would be undefined.
    if (!(v == v))
        return 0;
    // Rounds down, not towards zero: -0.5 gives -1. The double holds both int limits exactly,
    // which a float cannot do for INT32_MAX.
    double f = std::floor(double(v));
    if (f <= double(INT32_MIN))
        return INT32_MIN;
    if (f >= double(INT32_MAX))
        return INT32_MAX;
    return int(f);
}

unsigned TruncateToUnsignedSafe(float v)
{
    // Catches NaN along with zero and negative values.
    if (!(v > 0))
        return 0;
    if (double(v) >= 4294967295.0)
        return 4294967295u;
    return unsigned(v);
}

// Loads the projection, view and viewport under which clip-local pixels of the top clip land on
// screen, and the clip-texture matrix of its visible rect.
void ApplyForRepaint(const GUIClip& top)
{
    GUIClipState& s = g_ClipState;
    float w = top.width > 0 ? top.width : 0;
    float h = top.height > 0 ? top.height : 0;
    // Adding a half before the floor rounds the origin to a whole pixel: 10.5 becomes 11 and -10.5
    // becomes -10.
    int ix = FloorToIntSafe(top.x - top.renderOffset.x + 0.5f);
    int iy = FloorToIntSafe(top.y - top.renderOffset.y + 0.5f);
    ScreenManagerInterface& screen = GetScreenManagerInterface();
    int screenWidth = screen.GetWidth(), screenHeight = screen.GetHeight();
    // The clip's size as a share of the screen. The viewport stays the full screen while the ortho
    // below spans only the clip's size, and this factor makes up the difference. With an identity
    // matrix and no offsets, a 320 wide clip at x 100 on a 640 wide screen has sx 0.5: local X
    // becomes 0.5X + 50, and over 320 that is (X + 100) / 640 of the screen.
    float sx = float(TruncateToUnsignedSafe(w + 0.5f)) / float(screenWidth);
    float sy = float(TruncateToUnsignedSafe(h + 0.5f)) / float(screenHeight);
    Vector2f p = TransformPoint(s.matrix, Vector2f(float(ix), float(iy)));
    Matrix4x4f m1;
    m1.SetTRS(Vector3f(p.x * sx, p.y * sy, 0), Quaternionf::identity(), Vector3f(sx, sy, 1));

    GfxDeviceGLES& device = GetGfxDevice();
    SetViewportFromRect(Rectf(0.0f, 0.0f, (float)screenWidth, (float)screenHeight));
    // With the viewport covering the whole screen, this mask is what cuts drawing at the clip's
    // edges.
    SetGUIClipRect(s.visibleRect);
    // The ortho starts at the negated scroll offset, scaled like the content, so that scrolling
    // moves the content: in the example above a scroll of 20 puts local 0 at pixel 120.
    Vector2f q = TransformPoint(s.matrix, Vector2f(-top.scrollOffset.x, -top.scrollOffset.y));
    q.x *= sx;
    q.y *= sy;
    Matrix4x4f m2;
    MultiplyMatrices4x4(&m1, &s.matrix, &m2);
    // y grows downwards: the rectangle's bottom edge is its top plus the height.
    const float height = std::floor(top.height + 0.5f);
    const Matrix4x4f ortho = MakePixelOrthoMatrix(Rectf(q.x, q.y + height, std::floor(top.width + 0.5f), -height));
    Matrix4x4f projection;
    MultiplyMatrices4x4(&ortho, &m2, &projection);
    ApplyPixelCenterOffset(device, true, projection);
    device.SetProjectionMatrix(projection.GetPtr());
    // The GUI matrix and the clip's placement are already in the projection; any other view matrix
    // would be applied on top of them.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

// Needs at least one clip, because it reads the top of the stack unchecked. Its callers have just
// pushed one or have tested for it.
void Apply(InputEvent& event, int type)
{
    GUIClipState& s = g_ClipState;
    ClipEvent(event, type);
    const GUIClip& top = s.stack.back();
    // In local coordinates the visible part starts at the negated scroll: an offset of -30 makes
    // it begin at 30. It is set before ApplyForRepaint, which reads it for the mask.
    s.visibleRect = Rectf(-top.scrollOffset.x, -top.scrollOffset.y, top.width, top.height);
    if (type == InputEvent::kRepaint && IsGfxDevice())
        ApplyForRepaint(top);
}
}

GUIClipState& GetGUIClipState() { return g_ClipState; }
void InitGUIClipState() { g_ClipState = GUIClipState(); }

const Matrix4x4f& GUIClip::GetMatrix() { return g_ClipState.matrix; }
Rectf GUIClip::GetVisibleRect() { return g_ClipState.visibleRect; }
bool GUIClip::GetEnabled() { return g_ClipState.enabled; }
Vector2f GUIClip::GetAbsoluteMousePosition() { return g_ClipState.absoluteMousePosition; }

Vector2f GUIClip::Clip(Vector2f p)
{
    if (g_ClipState.stack.empty())
        return Vector2f(0, 0);
    const GUIClip& top = g_ClipState.stack.back();
    // The matrix is undone first, because clip positions and scroll offsets are kept in the space
    // before it.
    Vector2f q = TransformPoint(g_ClipState.inverseMatrix, p);
    return Vector2f(q.x - top.scrollOffset.x - top.x, q.y - top.scrollOffset.y - top.y);
}

Vector2f GUIClip::Unclip(Vector2f p)
{
    if (g_ClipState.stack.empty())
        return Vector2f(0, 0);
    const GUIClip& top = g_ClipState.stack.back();
    Vector2f q = TransformPoint(g_ClipState.matrix, p);
    return Vector2f(q.x + top.scrollOffset.x + top.x, q.y + top.scrollOffset.y + top.y);
}

// Only the clip's offsets are added; the GUI matrix is not applied and the size stays as given.
Rectf GUIClip::UnclipRect(const Rectf& r)
{
    if (g_ClipState.stack.empty())
        return Rectf(0, 0, 0, 0);
    const GUIClip& top = g_ClipState.stack.back();
    return Rectf(r.x + top.scrollOffset.x + top.x, r.y + top.scrollOffset.y + top.y, r.width, r.height);
}

void GUIClip::Begin(InputEvent& event, int type)
{
    GUIClipState& s = g_ClipState;
    // The event must still hold screen coordinates here, since Apply overwrites them with local
    // ones. Later clips work from this copy.
    s.absoluteMousePosition = Vector2f(event.mousePositionX, event.mousePositionY);
    s.absolutePreviousMousePosition = Vector2f(event.mousePositionX - event.deltaX, event.mousePositionY - event.deltaY);
    // Drops whatever clips an earlier event left behind.
    s.stack.clear();
    s.matrix = Matrix4x4f::identity;
    s.inverseMatrix = Matrix4x4f::identity;
    // The top-level clip: its clip-local coordinates are screen coordinates.
    GUIClip top;
    top.x = -10000;
    top.y = -10000;
    top.width = 40000;
    top.height = 40000;
    // Cancels the position, so a mouse at 50 stays at 50: 50 - 10000 + 10000. The clip itself
    // reaches far past the screen on every side.
    top.scrollOffset = Vector2f(10000, 10000);
    s.stack.push_back(top);
    Apply(event, type);
}

void GUIClip::Push(InputEvent& event, int type, const Rectf& r, Vector2f scroll, Vector2f renderOffset, bool resetOffset)
{
    GUIClipState& s = g_ClipState;
    if (s.stack.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClip parent = s.stack.back();
    // The rectangle arrives in the parent's local coordinates; adding the parent's position and
    // scroll brings it into the space where clips are stored.
    float left = r.x + parent.x + parent.scrollOffset.x;
    float top = r.y + parent.y + parent.scrollOffset.y;
    float right = left + r.width;
    float bottom = top + r.height;
    // Cut at the parent's left and top edges; the scroll offset takes the cut so content keeps
    // its place on screen.
    if (parent.x > left)
    {
        // With the parent at 100 and the new left edge at 80, the scroll changes by -20 and the
        // edge moves to 100, so local 0 still lies at 80. The right and bottom cuts need no such
        // step, as they do not move the origin.
        scroll.x += left - parent.x;
        left = parent.x;
    }
    if (top < parent.y)
    {
        scroll.y += top - parent.y;
        top = parent.y;
    }
    right = std::min(right, parent.x + parent.width);
    bottom = std::min(bottom, parent.y + parent.height);

    GUIClip clip;
    clip.x = left;
    clip.y = top;
    // A clip wholly outside its parent gets size 0 instead of a negative one, and then no mouse
    // position can count as inside it.
    clip.width = std::max(right, left) - left;
    clip.height = std::max(bottom, top) - top;
    clip.scrollOffset = scroll;
    clip.globalScrollOffset = Vector2f(parent.globalScrollOffset.x + scroll.x, parent.globalScrollOffset.y + scroll.y);
    // ApplyForRepaint subtracts this from the clip's position. A reset offset cancels the position
    // and the scroll, so with an identity matrix and a renderOffset argument of 0, local 0 is
    // drawn at the screen's origin. Otherwise the clip shares its parent's offset.
    clip.renderOffset = resetOffset ? Vector2f(left + scroll.x + renderOffset.x, top + scroll.y + renderOffset.y) : parent.renderOffset;
    s.stack.push_back(clip);
    Apply(event, type);
}

void GUIClip::Pop(InputEvent& event, int type)
{
    GUIClipState& s = g_ClipState;
    // The base clip from Begin may not be popped here; End removes it.
    if (s.stack.size() <= 1)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    s.stack.pop_back();
    // The event still holds the popped clip's coordinates, so they are worked out again for the
    // parent.
    Apply(event, type);
}

// A balanced event arrives with exactly the base clip left. Other counts are reported, except for
// ignored and used events. One clip at most is removed; Begin clears the rest.
void GUIClip::End(int type)
{
    GUIClipState& s = g_ClipState;
    size_t n = s.stack.size();
    bool unchecked = type == InputEvent::kIgnore || type == InputEvent::kUsed;
    if (n > 1 && !unchecked)
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced (type:" +
                    std::to_string(type) + ")");
    else if (n == 0 && !unchecked)
        ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced (type:" +
                    std::to_string(type) + ")");
    if (n != 0)
        s.stack.pop_back();
}

// Drops all clips without the balance check and without touching the event.
void GUIClip::EndThroughException() { g_ClipState.stack.clear(); }

void GUIClip::SetMatrix(InputEvent& event, int type, const Matrix4x4f& m)
{
    Matrix4x4f inverse;
    // Inverted into a local first, so a matrix without an inverse leaves both stored ones as they
    // were. The pair must always match: the mouse goes through the inverse, drawing through the
    // matrix.
    if (!InvertMatrix4x4Full(m, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    g_ClipState.matrix = m;
    g_ClipState.inverseMatrix = inverse;
    Reapply(event, type);
}

void GUIClip::Reapply(InputEvent& event, int type)
{
    if (!g_ClipState.stack.empty())
        Apply(event, type);
}

// Maps the rectangle onto the clip texture's inner texels, its edges meeting the border exactly.
// For x 100 and width 280 the scale is 0.003125 and the offset -0.25, so 100 maps to 0.0625 and
// 380 to 0.9375.
Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& r)
{
    const float infinity = std::numeric_limits<float>::infinity();
    Matrix4x4f m = Matrix4x4f::identity;
    m[0] = r.width > 0 ? 0.875f / r.width : infinity;
    m[5] = r.height > 0 ? 0.875f / r.height : infinity;
    m[10] = 0;
    m[12] = 0.0625f - r.x * m[0];
    m[13] = 0.0625f - r.y * m[5];
    m[14] = 1;
    m[15] = 1;
    return m;
}

void SetGUIClipRect(const Rectf& rect)
{
    // Stored before the device check, so GetGUIClipRect gives the current rectangle either way.
    g_GUIClipRect = rect;
    if (!IsGfxDevice())
        return;
    int index = -1;
    if (FindBuiltinMatrixParam("_GUIClipTextureMatrix", index))
        GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(index, CalculateGUIClipTextureMatrix(rect));
}

const Rectf& GetGUIClipRect() { return g_GUIClipRect; }

Texture2D* InitializeGUIClipTexture()
{
    if (Texture2D* existing = g_GUIClipTexture)
        return existing;
    Texture2D* texture = ObjectCast<Texture2D>(ProduceObject(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    if (!texture->InitTexture(kGUIClipTextureSize, kGUIClipTextureSize, kTexFormatAlpha8, 0, 1))
    {
        // A texture that could not be set up is destroyed and never stored, so the next call
        // starts afresh.
        DestroySingleObject(texture);
        return nullptr;
    }
    uint8_t* texels = texture->GetRawImageData();
    for (int y = 0; y < kGUIClipTextureSize; ++y)
        for (int x = 0; x < kGUIClipTextureSize; ++x)
        {
            // Together with clamping, the zero border gives every point outside the rectangle
            // alpha 0. Point filtering keeps the edge sharp instead of blending 0 into 255.
            bool border = x == 0 || y == 0 || x == kGUIClipTextureSize - 1 || y == kGUIClipTextureSize - 1;
            texels[y * kGUIClipTextureSize + x] = border ? 0 : 255;
        }
    texture->SetFilterMode(GLTextureSettings::kFilterPoint);
    texture->SetWrapMode(GLTextureSettings::kWrapClamp);
    texture->SetHideFlags(kGUIHideFlags);
    // Must follow the texel writes and the sampler settings, as it passes the finished image on.
    texture->UpdateImageData();
    g_GUIClipTexture = texture;
    // Every GUI shader masks with it through the clip-texture matrix of the current clip, in
    // object-space texture coordinates.
    if (Tinctor::PropertySheet* globals = Tinctor::GetGlobalProperties())
        if (Tinctor::TexEnv* env = globals->SetTexture(FastPropertyName("_GUIClipTexture"), texture))
        {
            env->SetMatrixName(FastPropertyName("_GUIClipTextureMatrix").index);
            env->SetTexGen(3);
        }
    return texture;
}

namespace
{
Velta::Material* CreateGUIMaterial(const char* shaderName)
{
    Shader* shader = GetBuiltinResourceStore().GetResource<Shader>(shaderName);
    // Without the built-in resources (tools, tests) the default shader stands in, as for any
    // material whose shader cannot be had.
    if (shader == nullptr)
        shader = Shader::GetDefault();
    // With no shader at all the caller stores null, and its next call tries again.
    if (shader == nullptr)
        return nullptr;
    Velta::Material* material = Velta::Material::CreateMaterial(*shader, kGUIHideFlags);
    InitializeGUIClipTexture();
    return material;
}
}   // namespace

Velta::Material* GetGUIClipMaterial()
{
    Velta::Material* material = g_GUIClipMaterial;
    // Null on first use and also after the material was destroyed, since the reference is looked
    // up by ID; both cases make a new one.
    if (material == nullptr)
        g_GUIClipMaterial = material = CreateGUIMaterial("Internal-GUITextureClip.shader");
    return material;
}

Velta::Material* GetGUIBlitMaterial()
{
    Velta::Material* material = g_GUIBlitMaterial;
    if (material == nullptr)
        g_GUIBlitMaterial = material = CreateGUIMaterial("Internal-GUITextureBlit.shader");
    return material;
}

Velta::Material* GetGUITextMaterial()
{
    Velta::Material* material = g_GUITextMaterial;
    if (material == nullptr)
        g_GUITextMaterial = material = CreateGUIMaterial("Internal-GUITextureClipText.shader");
    return material;
}

// Only lets go of the references and destroys nothing. The next request for each resource creates
// it again.
void ForgetGUIClipResources()
{
    g_GUIClipTexture = PPtr<Texture2D>();
    g_GUIClipMaterial = PPtr<Velta::Material>();
    g_GUIBlitMaterial = PPtr<Velta::Material>();
    g_GUITextMaterial = PPtr<Velta::Material>();
}
