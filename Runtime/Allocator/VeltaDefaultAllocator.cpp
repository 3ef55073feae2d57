#include "Runtime/Allocator/VeltaDefaultAllocator.h"

template class VeltaDefaultAllocator<LowLevelAllocator>;
