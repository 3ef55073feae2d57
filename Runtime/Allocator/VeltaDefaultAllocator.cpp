// The one instantiation of the default allocator, over the low-level allocator.
#include "Runtime/Allocator/VeltaDefaultAllocator.h"

template class VeltaDefaultAllocator<LowLevelAllocator>;
