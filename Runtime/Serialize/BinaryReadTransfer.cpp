// The read transfer's out-of-line parts: array counts checked against the bytes left,
// persistent pointers resolved through the persistent manager, and the resource-image lookups.
#include "Runtime/Serialize/BinaryReadTransfer.h"

#include "Runtime/Utilities/LogAssert.h"

bool BinaryReadTransfer::CheckCount(SInt32 count, size_t elementBytes)
{
    if (count < 0)
    {
        // A negative position can never be in range, so this marks the reader out of bounds.
        m_Cache.CheckRange(-1, 0);
        return false;
    }
    // Computed in 64 bits: 0x40000000 elements of 8 bytes would wrap to 0 in 32 bits and pass. An
    // element size of 0 counts as 1, or any count would fit.
    const UInt64 needed = (UInt64)count * (UInt64)std::max<size_t>(elementBytes, 1);
    if (needed <= m_Cache.GetBytesLeft())
        return true;
    // Past the range end: the reader reports and yields zeros from here on.
    m_Cache.CheckRange((SInt64)m_Cache.GetPosition(), (size_t)needed);
    return false;
}

void BinaryReadTransfer::BeginArrayTransfer(const char*, const char*, SInt32& size, UInt32, size_t elementMinBytes)
{
    m_Cache.Read(size);
    // A refused count becomes 0, so the caller's element loop does not run.
    if (!CheckCount(size, elementMinBytes))
        size = 0;
}

void BinaryReadTransfer::TransferPPtr(SInt32& instanceID, const char*, const char*, UInt32, void*)
{
    SInt32 fileID = 0, pathID = 0;
    m_Cache.Read(fileID);
    // Both numbers are read in either case to keep the position right. Without the flag, the first
    // already is the instance ID; with it, path ID 0 means a null reference.
    m_Cache.Read(pathID);
    if (m_Flags & kReadWriteFromSerializedFile)
    {
        PersistentManager* manager = GetPersistentManagerPtr();
        instanceID = (pathID != 0 && manager != nullptr) ? manager->FileIDPathIDToInstanceID(fileID, pathID) : 0;
    }
    else
        instanceID = fileID;
}

void BinaryReadTransfer::TransferTypeless(SInt32& byteCount, const char*, UInt32)
{
    m_Cache.Read(byteCount);
    if (!CheckCount(byteCount, 1))
        byteCount = 0;
}

void BinaryReadTransfer::TransferTypelessData(SInt32 byteCount, void* data)
{
    // Returns before Align, so an empty block consumes no padding.
    if (byteCount <= 0)
        return;
    if (data != nullptr)
        m_Cache.Read(data, (size_t)byteCount);
    else
        m_Cache.Skip(byteCount);
    Align();
}

const UInt8* BinaryReadTransfer::ResourceImageAddress(UInt32 offset, UInt32 size)
{
    ResourceImage* image = m_Cache.GetActiveResourceImage();
    if (image == nullptr)
    {
        ErrorString("Resource image for '" + (m_Cache.GetCacher() ? m_Cache.GetCacher()->GetPathName() : std::string()) + "' couldn't be loaded!");
        return nullptr;
    }
    // The sum is made in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 and seem to
    // fit.
    if ((UInt64)offset + (UInt64)size > (UInt64)image->GetSize())
    {
        FatalErrorString("The file '" + image->GetPath() + "' is corrupted! Remove it and launch velta again!\n[Position out of bounds!]");
        return nullptr;
    }
    return image->GetData() + offset;
}

void BinaryReadTransfer::ResourceImageReference(UInt32 offset, UInt32 size, ResourceImageReferenceInfo& info)
{
    // Only records where the data lies; the range is not checked against the image here, and the
    // path stays empty without an active image.
    info.offset = offset;
    info.size = size;
    ResourceImage* image = m_Cache.GetActiveResourceImage();
    info.path = image ? image->GetPath() : std::string();
}
