#pragma once
// The option and meta flags that transfers carry.
#include "Runtime/Serialize/SerializationTypes.h"

// The transfer's own options, fixed when the transfer is created.
enum TransferInstructionFlags : UInt32
{
    kNoTransferInstructionFlags = 0,
    kReadWriteFromSerializedFile = 0x1,      // pointers are (m_FileID, m_PathID) of a file
    kIgnoreDebugPropertiesForIndex = 0x20,   // type trees: nodes with meta flag 0x1000 get index -1
    kSerializedFileObject = 0x100,           // every object read from a serialized file
    kSwapEndianess = 0x200,                  // the file's data is big-endian
    kPerformCloneTransfer = 0x4000,          // copying into a clone: links between objects stay out
    kThreadedLoadUnregistered = 0x800000,    // read on the loading thread, not yet in the ID map
    kBuiltinResourcesFile = 0x1000000
};

// Per-field flags given by the field routines; kept in type-tree nodes and handed to the
// remap functor.
enum TransferMetaFlags : UInt32
{
    kNoTransferFlags = 0,
    kHideInEditorMask = 0x1,
    kStrongPPtrMask = 0x40,                  // followed by the reference collector
    kDebugPropertyMask = 0x1000,
    kAlignBytesFlag = 0x4000,                // the data is aligned to 4 after this node
    kAnyChildUsesAlignBytesFlag = 0x8000,
    kTransferUsingFlowMappingStyle = 0x200000,
    kGenerateBitwiseDifferences = 0x400000
};
