// The device's list of static buffers, its streaming buffer and the vertex
// set-up every buffer draw shares: client arrays are enabled and disabled only
// when their state changes (the enabled mask lives in the state cache), and
// units that generate texture coordinates get positions or normals.
#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESLocal.h"
#include "Runtime/GfxDevice/opengles/VBOGLES.h"
#include "Runtime/GfxDevice/opengles/VBOGLESLocal.h"

using namespace VBOGLESDetail;


namespace {
// Describes how a source channel lies in memory. The table is indexed by source, not by target,
// because ChannelAssigns may route a source to a different target.
struct ChannelFormat {
  GLint components;
  GLenum type;
};
const ChannelFormat kChannelFormats[kVertexChannelCount] = {
    {3, GL_FLOAT}, {3, GL_FLOAT}, {4, GL_UNSIGNED_BYTE},
    {2, GL_FLOAT}, {2, GL_FLOAT}, {4, GL_FLOAT}};

} // namespace

// ---- The device's part ----

VBO *GfxDeviceGLES::CreateVBO() {
  GLESVBO *buffer = VELTA_NEW(GLESVBO, kMemGeometry)(*this);
  // The list links buffers through their own node, so DeleteVBO can take one out without
  // searching.
  m_VBOList.PushBack(buffer->GetListNode());
  return buffer;
}

void GfxDeviceGLES::DeleteVBO(VBO *buffer) {
  if (buffer == nullptr)
    return;
  // Unlinked first, since the node is reached through the buffer that is about to be freed.
  buffer->GetListNode().RemoveFromList();
  VELTA_DELETE(buffer, kMemGeometry);
}

DynamicVBO &GfxDeviceGLES::GetDynamicVBO() {
  // Created on first use and then shared by every caller of this device.
  if (m_DynamicVBO == nullptr)
    m_DynamicVBO = VELTA_NEW(DynamicGLESVBO, kMemDynamicGeometry)(*this);
  return *m_DynamicVBO;
}

uint32_t GfxDeviceGLES::GetClientArrays() const {
  return m_State->clientArrays;
}
// Changes only the record and makes no GL call. The caller must already have brought the GL client
// state in line, with one bit per shader channel target.
void GfxDeviceGLES::SetClientArrays(uint32_t mask) {
  m_State->clientArrays = mask;
}

void GfxDeviceGLES::ResetClientArrays() {
  // Array enables belong to the bound vertex array object, so object 0 is bound first; otherwise
  // the calls below would change the arrays of whichever object was current.
  if (GetGraphicsCaps().hasVertexArrayObject)
    GLES().BindVertexArrayOES(0);
  // Disables everything without looking at the cached mask, so it also works when the mask and GL
  // no longer agree.
  GLES().DisableClientState(GL_VERTEX_ARRAY);
  GLES().DisableClientState(GL_COLOR_ARRAY);
  GLES().DisableClientState(GL_NORMAL_ARRAY);
  const int units =
      std::min(GetGraphicsCaps().maxTexUnits, kMaxSupportedTextureUnitsGLES);
  for (int i = 0; i < units; ++i) {
    // Each unit has its own texture-coordinate array, and client state calls reach only the unit
    // selected here.
    GLES().ClientActiveTexture(GL_TEXTURE0 + i);
    GLES().DisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  m_State->clientArrays = 0;
}

namespace {
void SetArrayPointer(int target, int source, GLsizei stride,
                     const void *pointer) {
  const ChannelFormat &f = kChannelFormats[source];
  switch (target) {
  case kShaderChannelVertex:
    GLES().VertexPointer(f.components, f.type, stride, pointer);
    break;
  case kShaderChannelColor:
    GLES().ColorPointer(f.components, f.type, stride, pointer);
    break;
  case kShaderChannelNormal:
    // Takes no component count because GL normals always have three.
    GLES().NormalPointer(f.type, stride, pointer);
    break;
  default:
    GLES().TexCoordPointer(f.components, f.type, stride, pointer);
    break;
  }
}

GLenum ClientArrayOf(int target) {
  switch (target) {
  case kShaderChannelVertex:
    return GL_VERTEX_ARRAY;
  case kShaderChannelColor:
    return GL_COLOR_ARRAY;
  case kShaderChannelNormal:
    return GL_NORMAL_ARRAY;
  default:
    return GL_TEXTURE_COORD_ARRAY;
  }
}
} // namespace

// Points GL at the vertex data for one draw. channelData is indexed by source channel, and all
// channels share one stride. The texture stages and their transforms must be set before this, as
// the generation masks are read here.
void GfxDeviceGLES::SetupVertexArrays(const ChannelAssigns &channels,
                                      void *const channelData[6], int stride,
                                      uint32_t lackingChannels) {
  const uint32_t enabled = m_State->clientArrays;
  const int units =
      std::min(GetGraphicsCaps().maxTexUnits, kMaxSupportedTextureUnitsGLES);
  // Sources that are both assigned and present in the data: a source mask of 7 with 2 lacking
  // leaves 5.
  const uint32_t available = channels.GetSourceMask() & ~lackingChannels;

  // Units that generate coordinates take positions or normals; known first,
  // so that their arrays are not switched off and on again every draw.
  int generatedSource[kMaxSupportedTextureUnitsGLES];
  uint32_t generated = 0;
  for (int u = 0; u < units; ++u) {
    const uint32_t unit = 1u << u;
    // -1 marks a unit that takes its coordinates from the ordinary channel assignment.
    generatedSource[u] = -1;
    if (!m_State->textures[u].textureEnabled)
      continue;
    if ((m_State->positionTexGen & unit) &&
        (available & kVertexChannelMaskVertex))
      generatedSource[u] = kVertexChannelVertex;
    else if ((m_State->normalTexGen & unit) &&
             (available & kVertexChannelMaskNormal))
      generatedSource[u] = kVertexChannelNormal;
    if (generatedSource[u] >= 0)
      generated |= 1u << (kShaderChannelTexCoord0 + u);
  }

  // The three fixed targets come first, followed by one coordinate target per unit, so one loop
  // handles them all.
  int targets[3 + kMaxSupportedTextureUnitsGLES] = {
      kShaderChannelVertex, kShaderChannelColor, kShaderChannelNormal};
  int targetCount = 3;
  for (int u = 0; u < units; ++u)
    targets[targetCount++] = kShaderChannelTexCoord0 + u;

  uint32_t wanted = 0;
  for (int i = 0; i < targetCount; ++i) {
    const int target = targets[i];
    const uint32_t bit = 1u << target;
    const int source = channels.GetSourceForTarget(target);
    // A target whose source the data lacks is dropped: its pointer would
    // read nothing that exists.
    const bool want = (channels.GetTargetMask() & bit) &&
                      source < kVertexChannelCount &&
                      !(lackingChannels & (1u << source));
    const bool texCoord = target >= kShaderChannelTexCoord0;
    if (want) {
      if (texCoord)
        GLES().ClientActiveTexture(GL_TEXTURE0 + target -
                                   kShaderChannelTexCoord0);
      if (!(enabled & bit))
        GLES().EnableClientState(ClientArrayOf(target));
      // The pointer is set on each draw even when the array is already enabled, because the data
      // address or stride may differ from the last draw.
      SetArrayPointer(target, source, stride, channelData[source]);
      wanted |= bit;
    } else if ((enabled & bit) && !(generated & bit)) {
      if (texCoord)
        GLES().ClientActiveTexture(GL_TEXTURE0 + target -
                                   kShaderChannelTexCoord0);
      GLES().DisableClientState(ClientArrayOf(target));
    }
  }

  for (int u = 0; u < units; ++u) {
    if (generatedSource[u] < 0)
      continue;
    const uint32_t bit = 1u << (kShaderChannelTexCoord0 + u);
    GLES().ClientActiveTexture(GL_TEXTURE0 + u);
    // Enabled only if neither an earlier draw nor the loop above did so.
    if (!(wanted & bit) && !(enabled & bit))
      GLES().EnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Runs after the assigned channels, so generated coordinates replace a pointer set for the
    // same unit. Both positions and normals are three floats.
    GLES().TexCoordPointer(3, GL_FLOAT, stride,
                           channelData[generatedSource[u]]);
    wanted |= bit;
  }
  // Holds exactly the arrays now enabled, which the next call compares against.
  m_State->clientArrays = wanted;
}
