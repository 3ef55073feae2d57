#pragma once
// The one graphics device, fixed-function OpenGL ES 1.1, and the types of
// its state: filtering, wrapping and transform kinds.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureID.h"
#include "Runtime/Graphics/TextureFormat.h"
#include <cstddef>
#include <cstdint>

#include "Runtime/Utilities/LinkedList.h"

struct DeviceStateGLES;
struct TextureUnitStateGLES;
struct DeviceStateObjectsGLES;
struct GraphicsCaps;
struct TextureCombinersGLES;
class RendererPropertyOverrides;
class ChannelAssigns;
class VBO;
class DynamicVBO;
class DynamicGLESVBO;
class Matrix4x4f;
struct Vector3f;
namespace Tinctor {
struct TextureStage;
class PropertySheet;
} // namespace Tinctor

enum TextureFilterMode {
  kTexFilterNearest = 0,
  kTexFilterBilinear,
  kTexFilterTrilinear
};
enum TextureWrapMode { kTexWrapRepeat = 0, kTexWrapClamp };
// Transform kind bits of an object: 2 uniform scale, 4 non-uniform scale, 8 an
// odd number of negative scale axes.
enum TransformKindBits {
  kTransformKindScaleMask = 6,
  kTransformKindOddNegativeScale = 8
};
class ImageReference;
struct RenderSurfaceGLES;
class GpuProgram;
namespace Tinctor {
class ShaderErrors;
class SubProgram;
}

// The one graphics device: fixed-function OpenGL ES 1.1. A concrete class
// without a virtual interface; everything reaches it through GetGfxDevice.
// Every setter compares with the state cache (DeviceStateGLES) and calls GL
// only for what changes; state described by shaders is turned once into
// deduplicated state objects, so applying it is a pointer comparison. All calls
// are made on the main thread with the device's GL context current; GL is
// reached through the dispatch table (GLESDispatch.h).
class GfxDeviceGLES : public GfxDevice {
public:
  // Prints "Creating OpenGLES1.x graphics device\n" and puts GL into a known
  // state.
  GfxDeviceGLES();
  ~GfxDeviceGLES();

  // Fills caps from the current context: strings, limits, extensions (flags of
  // extensions the context advertises but may refuse only after a trial call
  // without GL error) and the render texture format probe.
  static void InitCaps(GraphicsCaps &caps);

  void BeginFrame() {}
  void EndFrame() {}
  bool IsValidState() const { return true; }
  bool IsOutsideFrame() const { return false; }
  bool IsProjectionFlipped() const { return false; }
  void SetSRGBWrite(bool) {}
  void SetInvertProjectionMatrix(bool) {}
  void FinishRendering();
  // Hands the frame and its statistics to the host's present.
  void PresentFrame();
  // Reads a rectangle of the bound framebuffer as RGBA, bottom row first
  // (width x height x 4 bytes); false when the GL refuses the read.
  bool ReadPixelsRGBA(int x, int y, int width, int height, uint8_t *rgba);

  // One object per distinct description, created on first request, alive as
  // long as the device.
  const DeviceBlendState *CreateBlendState(const GfxBlendState &state);
  const DeviceDepthState *CreateDepthState(const GfxDepthState &state);
  const DeviceRasterState *CreateRasterState(const GfxRasterState &state);

  void SetBlendState(const DeviceBlendState *state, float alphaRef);
  void SetDepthState(const DeviceDepthState *state);
  // Null only forgets the current raster state.
  void SetRasterState(const DeviceRasterState *state);
  void SetNormalizationBackface(int mode, bool backface);
  void SetUserBackfaceMode(bool enable);

  void SetFog(const GfxFogParams &fog);
  void DisableFog();
  // Which part of a fogged surface the following draws make, after the pass's
  // fog was set (FogSplitPart). Near draws only what lies nearer than the
  // target's FogUnseenDepth, without fog (the fog there changes no pixel by a
  // step, and the rasteriser is spared its per-pixel cost); far draws the rest
  // with the fog, from a little nearer than that depth, so the two meet
  // without a gap. Each is cut by a user clip plane at that eye depth; without
  // fog the near part is everything and the far part nothing. kFogSplitNone
  // draws everything again. A device without user clip planes draws both
  // parts whole, as they were set: the same pixels, twice.
  void SetFogSplit(int part);

  void SetLightingAndColorMaterial(bool lighting, bool separateSpecular,
                                   int colorMaterial);
  void SetMaterial(const float ambient[4], const float diffuse[4],
                   const float specular[4], const float emissive[4],
                   float shininess);
  void SetColor(const float color[4]);
  void SetAmbient(const float color[4]);
  void SetLight(int light, const GfxVertexLight &data);
  void DisableLights(int startLight);

  void SetViewport(int x, int y, int width, int height);
  void GetViewport(int *values) const;
  void SetScissorRect(int x, int y, int width, int height);
  void DisableScissor();

  // flags: ClearFlags. A target without a colour surface never has its colour
  // cleared.
  void Clear(uint32_t flags, const float color[4], float depth, int stencil);
  // A clear of depth (and stencil) alone waits for the first draw that tests
  // depth in its area: a camera whose passes never test it (an interface laid
  // over the scene) then spends nothing on it, and a later clear that covers
  // it replaces it. Stencil is never tested by this device. Draws call this
  // just before reaching GL; leaving a render texture settles it, while the
  // screen's waits for the screen to be the target again.
  //
  // The same call keeps what a render texture holds (RenderSurfaceGLES::
  // contentKnown) and lets a draw that tests depth with "greater" after such a
  // clear reach only the pixels drawn before it (nothing else can pass); the
  // draws call AfterDrawCall once GL has the draw.
  void BeforeDrawCall() {
    if (m_PendingDepthClear.pending)
      FlushPendingDepthClearForDraw();
    if (m_ContentTracking)
      NoteDrawForContent();
  }
  void AfterDrawCall() {
    if (m_ScissorForDraw)
      RestoreScissorAfterDraw();
  }
  // Where the following draws can reach, as world-space bounds seen through the
  // current view and projection, until ClearDrawBounds: a renderer's bounds
  // around its draws. A draw into a render texture without them forgets what
  // the device knew of the texture's pixels.
  void SetDrawBounds(const Vector3f &minCorner, const Vector3f &maxCorner);
  // The same, narrowed by a box in the object's own space that its vertices
  // lie in, through the matrix they are drawn with (on a slant its corners
  // reach less of the screen than the world bounds'); with add, united with
  // the bounds already set (the objects of one batched draw).
  void SetDrawBounds(const Vector3f &worldMin, const Vector3f &worldMax,
                     const Vector3f *localMin, const Vector3f *localMax,
                     const Matrix4x4f *localToWorld, bool add);
  void ClearDrawBounds() { m_DrawBoundsSet = false; }
  void FlushPendingDepthClear();
  // Forgets the whole cache and puts GL into a known state; after it every
  // setter reaches GL.
  void InvalidateState();

  // Whether the current render target has a colour surface (false for a
  // depth-only render texture); written by the render-target code. Colour masks
  // and colour clears follow it.
  void SetActiveTargetHasColor(bool hasColor) {
    m_ActiveTargetHasColor = hasColor;
  }
  bool GetActiveTargetHasColor() const { return m_ActiveTargetHasColor; }

  const DeviceStateGLES &GetState() const { return *m_State; }

  // ---- Texture units (GfxDeviceGLESTextures.cpp) ----
  // Unit arguments outside 0-7 change nothing.
  void SetTexture(int unit, int texture, int dimension);
  // Binds on unit 0, then sets the sampler state (not cached).
  void SetTextureParams(int texture, int dimension, int filter, int wrap,
                        int anisoLevel, bool hasMipMaps, int colorSpace);
  // On the active unit; the caller activates it through SetTexture first.
  void SetTextureBias(int unit, float bias);
  // Stored; applied by the next draw. matrix may be null when identity.
  void SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                           const float *matrix);
  void DeleteTexture(int texture);
  bool AnyUnitUsesPositions() const;
  bool AnyUnitUsesNormals() const;

  // Null when the stages cannot run here. The lighting flags are not used by
  // this device.
  TextureCombinersGLES *
  CreateTextureCombiners(int count, const Tinctor::TextureStage *stages,
                         const Tinctor::PropertySheet *props,
                         bool hasVertexColorOrLighting, bool usesAddSpecular);
  void DeleteTextureCombiners(TextureCombinersGLES *&combiners);
  void SetTextureCombiners(TextureCombinersGLES *combiners,
                           const Tinctor::PropertySheet *props);
  void InvalidateTextureStageCache();
  // Leaves the enabled units named in mask (bit n: unit n) out of the draws that
  // follow, until stages are set again: a left-out unit hands the colour of the
  // unit before it on unchanged. Its sampling is gone from the rasteriser's
  // work too. The next SetTextureCombiners sets every unit again.
  void DisableTextureUnits(uint32_t mask);
  // The render loop's switch: while on, a repeated combiner set is skipped.
  void SetTextureStageCaching(bool enabled) { m_StageCaching = enabled; }

  // The texture matrices and generated coordinates of the enabled units,
  // immediately before a draw.
  void ApplyTextureMatrices();

  // A renderer's own shader property values: this fixed-function device has
  // no use for them.
  void SetRendererProperties(const RendererPropertyOverrides *) {}

  // ---- Matrices and immediate mode (GfxDeviceGLESImmediate.cpp) ----
  void SetViewMatrix(const float matrix[16]);
  void SetWorldMatrix(const float matrix[16]);
  void SetProjectionMatrix(const float matrix[16]);
  const Matrix4x4f &GetViewMatrix() const;
  const Matrix4x4f &GetWorldMatrix() const;
  const Matrix4x4f &GetProjectionMatrix() const;
  // The world matrix, then normalisation (kind AND 6) and the front-face flip
  // (kind has 8) from the transform kind bits.
  void SetWorldMatrixAndType(const float matrix[16], int transformKind);

  void ImmediateBegin(int primitiveKind);
  void ImmediateVertex(float x, float y, float z);
  void ImmediateColor(float r, float g, float b, float a);
  // Units outside 0-7 report "Invalid unit for texcoord" and change nothing.
  void ImmediateTexCoord(int unit, float s, float t);
  void ImmediateTexCoordAll(float s, float t);
  void ImmediateEnd();

  // ---- Vertex buffers (VBOGLES.cpp) ----
  VBO *CreateVBO();
  void DeleteVBO(VBO *buffer);
  DynamicVBO &GetDynamicVBO();
  // Maps the pass's targets to client arrays from the channel pointers
  // (relative to the bound GL buffer, or client memory), enabling and
  // disabling only what changes, and feeds positions or normals to units that
  // generate coordinates.
  void SetupVertexArrays(const ChannelAssigns &channels,
                         void *const channelData[6], int stride,
                         uint32_t lackingChannels);
  // Every client array off; the enabled mask empty.
  void ResetClientArrays();
  // The enabled client-array mask (vertex array objects save and restore it).
  uint32_t GetClientArrays() const;
  void SetClientArrays(uint32_t mask);
  // Fixed function only: no program text ever becomes a GPU program. Known
  // kinds are refused silently (the ATI kind with a console line); other texts
  // are reported into errors (GfxDeviceGLESPrograms.cpp).
  GpuProgram *CreateGpuProgram(const char *source, Tinctor::ShaderErrors &errors);
  bool CanUseGpuPrograms() const { return false; }
  // Destroys a program variant with its device program; null does nothing.
  void DestroySubProgram(Tinctor::SubProgram *program);

private:
  void ActivateTextureUnit(int unit);
  // Switches a unit's texturing and its coordinate generation off.
  void DisableTextureUnit(int unit);
  void ApplyCombinerWords(TextureUnitStateGLES &unit, uint32_t color,
                          uint32_t alpha);
  void DrawImmediateList();
  void FlushPendingDepthClearForDraw();
  void NoteDrawForContent();
  void ForgetContentClearedWith(const RenderSurfaceGLES *depth);
  bool ClearsOnlyDrawnRect(const RenderSurfaceGLES &target,
                           const float color[4], float depth) const;
  void ClearOnly(const int32_t (*rects)[4], int count, uint32_t glBits);
  void RestoreScissorAfterDraw();
  void ApplyFrontFace();
  // User clip plane 0 from an eye-space plane (a point p is kept where
  // plane . (p, 1) >= 0), or off for null.
  void SetEyeClipPlane(const float *plane);
  // The active target's red, green and blue bits, all 0 without colour.
  void GetTargetChannelBits(int bits[3]);
  void SetBlendFactors(const GfxBlendState &desc);
  void SetAlphaTest(int func, float alphaRef);

  DeviceStateGLES *m_State;
  DeviceStateObjectsGLES *m_StateObjects;

  struct FogCache {
    int32_t mode = -1;
    float color[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    float start = -1.0f, end = -1.0f, density = -1.0f;
  };
  FogCache m_Fog;
  struct ClipPlaneCache {
    bool enabled = false;
    bool specified = false;
    float plane[4] = {0, 0, 0, 0}; // eye space
  };
  ClipPlaneCache m_ClipPlane;
  // The screen's red, green and blue bits, read once (0: not yet).
  int m_ScreenChannelBits[3] = {0, 0, 0};
  bool m_ActiveTargetHasColor = true;
  bool m_StageCaching = false;
  struct PendingDepthClear {
    bool pending = false;
    uint32_t bits = 0; // GL clear bits: depth, maybe stencil
    float depth = 1.0f;
    int stencil = 0;
    bool scissor = false; // else the whole target
    int32_t rect[4] = {0, 0, 0, 0};
  };
  PendingDepthClear m_PendingDepthClear;
  // The screen's waiting clear while a render texture is the target.
  PendingDepthClear m_ScreenDepthClear;
  // The active colour surface's content is known (a hint: the surface decides).
  bool m_ContentTracking = false;
  // A "greater" draw has its own scissor, put back after it.
  bool m_ScissorForDraw = false;
  bool m_DrawBoundsSet = false;
  int32_t m_DrawBoundsRect[4] = {0, 0, 0, 0};
  DynamicGLESVBO *m_DynamicVBO = nullptr;
  List<VBO> m_VBOList;

  // ---- Texture upload and read-back (TexturesGLES.cpp) ----
public:
  // Texture names are never reused, so freeing one does nothing.
  void FreeTextureID(TextureID) {}
  // Uploads a 2D texture: data holds mipCount levels, largest first, dataSize
  // bytes in all; the first skipMipLevels levels (at most mipCount - 1) are not
  // sent, so the next one becomes GL level 0. Formats the GL cannot take are
  // converted or decompressed per level. The walk stops at the first level
  // that would read past dataSize. Errors are reported from
  // "Runtime/GfxDevice/opengles/TexturesGLES".
  void UploadTexture2D(TextureID tid, int dimension, const uint8_t *data,
                       size_t dataSize, int width, int height,
                       TextureFormat format, int mipCount, uint32_t uploadFlags,
                       int skipMipLevels);
  // Replaces the width x height rectangle at (x, y) of one level; data holds
  // the rectangle's pixels (dataSize bytes).
  void UploadTextureSubData2D(TextureID tid, const uint8_t *data,
                              size_t dataSize, int mipLevel, int x, int y,
                              int width, int height, TextureFormat format);
  // This GL has neither: both report and upload nothing.
  void UploadTextureCube(TextureID tid, const uint8_t *data, size_t dataSize,
                         int faceDataSize, int size, TextureFormat format,
                         int mipCount);
  void UploadTexture3D(TextureID tid, const uint8_t *data, size_t dataSize,
                       int width, int height, int depth, TextureFormat format,
                       int mipCount);
  // Reads width x height pixels of the current render target at (x, y) into
  // the image at (destX, destY). False (nothing read) for image formats other
  // than Alpha8, RGB24, RGBA32 and ARGB32 and for a block that does not lie
  // inside the image; a block narrower than the image goes through a
  // temporary, since GL ES 1.1 cannot pack into longer rows.
  bool ReadbackImage(ImageReference &image, int x, int y, int width,
                     int height, int destX, int destY);

  // ---- Render surfaces and targets (RenderTextureGLES.cpp) ----
  // Null without render to texture or for a format the capabilities refuse.
  RenderSurfaceGLES *CreateRenderColorSurface(TextureID tid, int width,
                                              int height, int flags,
                                              int format);
  RenderSurfaceGLES *CreateRenderDepthSurface(TextureID tid, int width,
                                              int height, int depthFormat);
  // Destroys the surface (the screen becomes the target when it was active),
  // nulls the pointer and invalidates the state cache; null does nothing.
  void DestroyRenderSurface(RenderSurfaceGLES *&surface);
  // Only the first colour surface is used; both null is the screen. True when
  // the targets changed (counted once in the frame statistics).
  bool SetRenderTargets(int count, RenderSurfaceGLES **colors,
                        RenderSurfaceGLES *depth, int mipLevel);
  RenderSurfaceGLES *GetActiveRenderColorSurface() const;
  // The colour surface that renders into the texture, or null.
  const RenderSurfaceGLES *FindRenderColorSurface(TextureID tid) const;
  // Pixels sent into the texture from elsewhere: the device no longer knows
  // what a colour surface rendering into it holds.
  void ForgetRenderTextureContent(TextureID tid);
  RenderSurfaceGLES *GetActiveRenderDepthSurface() const;
  // The active colour surface's format, else the main framebuffer's, when the
  // capabilities allow it; else ARGB32 (0).
  int ResolveDefaultRenderTextureFormat(int format) const;
  // Copies a rectangle of the current target into the colour surface.
  void GrabIntoRenderTexture(RenderSurfaceGLES *color,
                             RenderSurfaceGLES *depth, int x, int y, int width,
                             int height);
  // The render texture format of the main framebuffer's colour buffer.
  int GetMainFramebufferFormat() const;

private:
  // Makes unit 0 active and binds the 2D texture there, through the cache.
  void BindTextureForUpload(TextureID tid);
};

// ---- Creation and the host's part ----

// The host's part: the window callback creates the window, the GL view, the
// context and the surface and answers CreateGLESDeviceForAPIVersion of the
// context (or null); the present callback shows the surface, handed the frame's
// statistics.
typedef GfxDeviceGLES *(*GfxDeviceWindowCallback)();
typedef void (*GfxDevicePresentCallback)(const GfxDeviceStats &stats);

// Installs the device's forwarding as the player's device seam and remembers
// the host's callbacks.
void UseGLESGfxDevice(GfxDeviceWindowCallback window,
                      GfxDevicePresentCallback present);
// Asks the host to initialise graphics and installs the device it answers (also
// null); sets the active colour space from the player settings. True when a
// device was created.
bool InitializeGfxDevice();
// InitCaps on the global caps, then a new device (not installed).
GfxDeviceGLES *CreateGLESDevice();
// CreateGLESDevice for a context of API version 1; null for any other version.
GfxDeviceGLES *CreateGLESDeviceForAPIVersion(int apiVersion);
// Deletes the installed device; the seam goes back to its default.
void DestroyGLESDevice();
GfxDeviceGLES *GetGLESDevice();

// The eye depth up to which fog leaves every colour within one step of itself
// on a target of the given red, green and blue bits (0: no such channel): the
// fog's weight there stays below a step divided by the largest distance a
// colour can lie from the fog's colour in that channel. Infinite where the
// fog never weighs that much (no density, no colour channel); 0 for a linear
// fog without a range.
float FogUnseenDepth(const GfxFogParams &fog, const int channelBits[3]);

// Whole-word match of name in a space-separated extension list.
bool ExtensionStringHas(const char *list, const char *name);
// Whole-word match in the extension string, read once (InitCaps reads it again)
// and cached; false when GL gives none.
bool QueryGLExtension(const char *name);

// The framebuffer the device binds for the screen; the host's surface code
// writes it.
void SetDefaultFramebufferGLES(uint32_t framebuffer);
uint32_t GetDefaultFramebufferGLES();
