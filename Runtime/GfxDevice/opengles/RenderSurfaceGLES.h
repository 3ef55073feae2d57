#pragma once
// One colour or depth buffer of a render texture, made and destroyed by the
// device. A colour surface renders into its texture; a depth surface into its
// texture, or a renderbuffer it owns, or nothing (depth format 0).
#include <cstdint>
#include "Runtime/GfxDevice/TextureID.h"

struct RenderSurfaceGLES {
  enum { kFlagCubemap = 1, kFlagMipMap = 2, kFlagSRGB = 4 };
  enum { kDepthNone = 0, kDepth16 = 1, kDepth24 = 2 };

  TextureID textureID = 0; // 0: none
  int width = 0, height = 0;
  bool isColor = true;
  uint32_t renderbuffer = 0; // 0: none
  // Colour: the render texture format; depth: the depth format.
  int format = 0;
  int flags = 0; // colour surfaces only
  // Colour surfaces: what the device knows of the pixels since the last clear of
  // colour and depth over the whole surface. While contentKnown, every pixel
  // outside contentRect (x, y, width, height; empty when width or height is 0)
  // still holds clearColor and the depth clearDepth: each draw since then said
  // where it could reach, or could pass its depth test only inside. Any other
  // draw, a partial clear, a copy or an upload into the surface forgets it, and
  // so does a draw into contentDepth (the depth surface cleared with it) beside
  // another colour surface.
  bool contentKnown = false;
  int32_t contentRect[4] = {0, 0, 0, 0};
  // The same pixels in up to kContentParts rectangles, which together hold
  // every pixel outside which the clear still holds and may overlap; their
  // bounding rectangle is contentRect. A draw's reach joins the part whose
  // bounding rectangle it grows least, unless that would take in much that
  // neither held and there is room for a part of its own (a caster standing
  // apart from the others in a shadow's picture).
  enum { kContentParts = 4 };
  int32_t contentParts[kContentParts][4] = {};
  int contentPartCount = 0;
  float clearColor[4] = {0, 0, 0, 0};
  float clearDepth = 1.0f;
  const RenderSurfaceGLES *contentDepth = nullptr;
  // The last whole clear reached GL (not dropped in a frame that is not
  // drawn): only then do the pixels outside contentRect really hold it.
  bool clearDrawn = false;
  // Depth surfaces: the colour surface they were last bound beside (compared,
  // never followed).
  const RenderSurfaceGLES *boundColor = nullptr;
};

// Render texture formats the device knows.
enum {
  kRTFormatARGB32GLES = 0,
  kRTFormatDepthGLES = 1,
  kRTFormatShadowMapGLES = 3,
  kRTFormatRGB565GLES = 4,
  kRTFormatARGB4444GLES = 5,
  kRTFormatARGB1555GLES = 6
};

// The device going away: its framebuffer object is deleted and the targets
// are the screen again (the main framebuffer unknown).
void ForgetRenderTargetsGLES();
