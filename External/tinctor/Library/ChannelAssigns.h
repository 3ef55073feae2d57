#pragma once
// Which vertex channel of a mesh feeds which input of the fixed-function
// pipeline in one pass. Targets are numbered as the shader language's bind
// targets; sources are VertexChannel numbers.
// Part of the library's interface to the engine; the runtime implements it
// (Runtime/GfxDevice/ChannelAssigns.cpp).
#include <cstdint>
#include <string>

enum ShaderChannelTarget {
  kShaderChannelNone = 0,
  kShaderChannelVertex = 1,
  kShaderChannelColor = 2,
  kShaderChannelNormal = 3,
  kShaderChannelTexCoordAll = 4,
  kShaderChannelTexCoord0 = 5, // 5 to 12: texture coordinate sets 0 to 7
  kShaderChannelAttrib0 = 13,  // 13 to 28: generic attributes 0 to 15
  kShaderChannelCount = 29
};

const uint8_t kChannelUnbound = 255;

class ChannelAssigns {
public:
  ChannelAssigns();

  // Target takes source; the assignment stays directly wired only while every
  // binding is a natural pair.
  void Bind(int source, int target);
  // The source mask keeps the source's bit.
  void Unbind(int target);
  void RecomputeDirectlyWired();

  uint32_t GetTargetMask() const { return m_TargetMap; }
  uint32_t GetSourceMask() const { return m_SourceMap; }
  // The source bound to target, kChannelUnbound when none (also for targets
  // outside 0-28).
  int GetSourceForTarget(int target) const {
    return target >= 0 && target < kShaderChannelCount ? m_Channels[target]
                                                       : kChannelUnbound;
  }
  bool IsDirectlyWired() const { return m_DirectlyWired; }

  // Copies sources and masks as parsed bindings give them, then recomputes
  // the wiring.
  void SetFrom(const uint8_t channels[kShaderChannelCount], uint32_t targetMask,
               uint32_t sourceMask);

private:
  uint32_t m_TargetMap;
  uint32_t m_SourceMap;
  uint8_t m_Channels[kShaderChannelCount];
  bool m_DirectlyWired;
};

// Whether target is source's natural input (vertex 1, normal 3, colour 2,
// texture coordinates 5 and 6, tangent 7).
bool IsDirectlyWiredChannel(int source, int target);
// "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT" in any case
// give 0 to 5; anything else -1.
int GetVertexChannelByName(const std::string &name);
