// The remap transfer's meta-flag stack and its handling of each persistent pointer.
#include "Runtime/Serialize/PPtrRemapTransfer.h"

// Accumulates meta flags on a stack whose top holds the flags of all enclosing fields, and passes
// that top with each pointer's ID to the functor, whose answer is stored only when writing back.
PPtrRemapTransfer::PPtrRemapTransfer(UInt32 flags, bool writeBack)
    : m_Functor(nullptr), m_CurrentMetaFlags(0), m_Flags(flags), m_WriteBack(writeBack)
{
    m_MetaFlags.reserve(4);
    m_MetaFlags.push_back(0);
}

bool PPtrRemapTransfer::PushMetaFlags(UInt32 metaFlags)
{
    if (metaFlags == 0)
        return false;
    m_CurrentMetaFlags = metaFlags | (UInt32)m_MetaFlags.back();
    m_MetaFlags.push_back((SInt32)m_CurrentMetaFlags);
    return true;
}

void PPtrRemapTransfer::PopMetaFlags(bool pushed)
{
    // The bottom entry 0 stays, so back() is valid; zero flags pushed nothing and pop nothing.
    if (!pushed || m_MetaFlags.size() <= 1)
        return;
    m_MetaFlags.pop_back();
    m_CurrentMetaFlags = (UInt32)m_MetaFlags.back();
}

void PPtrRemapTransfer::TransferPPtr(SInt32& instanceID, const char*, const char*, UInt32 metaFlags, void*)
{
    const bool pushed = PushMetaFlags(metaFlags);
    if (m_Functor != nullptr)
    {
        SInt32 newID = m_Functor->GenerateInstanceID(instanceID, m_CurrentMetaFlags);
        if (m_WriteBack)
            instanceID = newID;
    }
    PopMetaFlags(pushed);
}
