// The names of the memory labels, as the memory overview prints them.
#include "Runtime/Allocator/MemoryLabels.h"

namespace
{
const char* const kLabelNames[kMemLabelCount] = {
#define VELTA_LABEL_NAME(name) #name,
    VELTA_MEMORY_LABELS(VELTA_LABEL_NAME)
#undef VELTA_LABEL_NAME
    "MemLabelSeperator",
#define VELTA_TEMP_LABEL_NAME(name) #name "Temp",
    VELTA_MEMORY_LABELS(VELTA_TEMP_LABEL_NAME)
#undef VELTA_TEMP_LABEL_NAME
};
}

const char* GetMemoryLabelName(MemoryLabel label)
{
    if (label < 0 || label >= kMemLabelCount)
        return nullptr;
    return kLabelNames[label];
}
