#pragma once
// The memory stream that cooked meshes pass through on their way to the physics kit.
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Serialize/SerializationTypes.h"

// An in-memory byte stream: cooked kit meshes pass through one from cooking to the SDK. Stores
// append at the end, growing the buffer by 4096 bytes at a time (or by twice a larger block);
// reads start at the beginning and never go past the bytes stored. Not shared between threads:
// one made on the loading thread is handed to the main thread whole.
class MemoryStream : public PhysicsStream
{
public:
    // With a buffer: reads those size bytes, which the stream does not own (a store then moves
    // them into a buffer of its own). Without: an owned empty buffer of size bytes.
    MemoryStream(UInt8* buffer, UInt32 size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    bool ReadBuffer(void* destination, UInt32 count) override;
    void StoreBuffer(const void* source, UInt32 count) override;

    UInt32 GetSize() const { return m_Size; }
    UInt32 GetCapacity() const { return m_Capacity; }
    UInt32 GetReadPosition() const { return m_ReadPosition; }
    const UInt8* GetBuffer() const { return m_Buffer; }

private:
    bool m_OwnsBuffer;
    UInt32 m_ReadPosition = 0;
    UInt32 m_Size = 0;
    UInt32 m_Capacity;
    UInt8* m_Buffer;
};
