#pragma once
// Shared by the layout code and the transfers of VertexData.
#include "Runtime/Filters/Mesh/VertexData.h"


// Largest data size a layout may need: the buffer adds 16 bytes and the default allocator
// refuses blocks of 2 GiB and more.
constexpr UInt64 kMaxVertexDataSize = 0x7FFF0000ull;
constexpr UInt64 kInvalidVertexLayout = ~0ull;
constexpr int kVertexDataAlign = 32;
constexpr UInt32 kVertexDataPadding = 16;

// The data size the stream layout of Algorithm "stream layout" gives for these streams,
// channels and vertex count, in 64-bit arithmetic; kInvalidVertexLayout when a stream holding
// channels has an alignment that is not a power of two, or an offset would not fit 32 bits.
UInt64 VertexLayoutDataSize(const StreamInfo* streams, UInt32 channelMask, UInt32 vertexCount);
