// Channel assignments: which mesh channel feeds which pipeline input, and
// the channel names shaders bind by.
#include "Runtime/GfxDevice/ChannelAssigns.h"

#include <cstring>

#include "Runtime/Filters/Mesh/VertexChannel.h"
#include "Runtime/Utilities/Word.h"

namespace {
// The natural target of each source channel.
const int kNaturalTarget[kVertexChannelCount] = {
    kShaderChannelVertex,        kShaderChannelNormal,
    kShaderChannelColor,         kShaderChannelTexCoord0,
    kShaderChannelTexCoord0 + 1, kShaderChannelTexCoord0 + 2};
// Upper case, because GetVertexChannelByName converts its argument before comparing; the position
// is the source channel number. "TexCoord1" gives 4, whose natural target is
// kShaderChannelTexCoord0 + 1.
const char *const kSourceNames[kVertexChannelCount] = {
    "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
} // namespace

bool IsDirectlyWiredChannel(int source, int target) {
  return source >= 0 && source < kVertexChannelCount &&
         kNaturalTarget[source] == target;
}

int GetVertexChannelByName(const std::string &name) {
  const std::string upper = StringToUpper(name);
  for (int i = 0; i < kVertexChannelCount; ++i)
    if (upper == kSourceNames[i])
      return i;
  return -1;
}

ChannelAssigns::ChannelAssigns()
    : m_TargetMap(0), m_SourceMap(0), m_DirectlyWired(true) {
  std::memset(m_Channels, kChannelUnbound, sizeof(m_Channels));
}

void ChannelAssigns::Bind(int source, int target) {
  if (target < 0 || target >= kShaderChannelCount)
    return;
  m_Channels[target] = (uint8_t)source;
  m_TargetMap |= 1u << target;
  // Only sources 0 to 31 get a bit; shifting a 32-bit value by a negative or larger count is
  // undefined.
  if (source >= 0 && source < 32)
    m_SourceMap |= 1u << source;
  // One pair off its natural target clears the flag, and further binds leave it false until Unbind
  // or SetFrom recomputes it.
  if (m_DirectlyWired)
    m_DirectlyWired = IsDirectlyWiredChannel(source, target);
}

void ChannelAssigns::Unbind(int target) {
  if (target < 0 || target >= kShaderChannelCount)
    return;
  m_TargetMap &= ~(1u << target);
  m_Channels[target] = kChannelUnbound;
  // Removing the odd pair can make the rest directly wired again, so the remaining targets are
  // checked afresh.
  RecomputeDirectlyWired();
}

void ChannelAssigns::RecomputeDirectlyWired() {
  m_DirectlyWired = true;
  // Targets whose bit is clear are skipped, so with nothing bound the result is true, as in the
  // constructor.
  for (int target = 0; target < kShaderChannelCount; ++target)
    if ((m_TargetMap & (1u << target)) &&
        !IsDirectlyWiredChannel(m_Channels[target], target)) {
      m_DirectlyWired = false;
      return;
    }
}

void ChannelAssigns::SetFrom(const uint8_t channels[kShaderChannelCount],
                             uint32_t targetMask, uint32_t sourceMask) {
  std::memcpy(m_Channels, channels, sizeof(m_Channels));
  m_TargetMap = targetMask;
  m_SourceMap = sourceMask;
  // Has to come last, since it reads the channels and target map just copied.
  RecomputeDirectlyWired();
}
