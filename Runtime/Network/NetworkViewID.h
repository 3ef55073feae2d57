#pragma once
// The identity of a network view: a scene ID (type 1, saved with the scene, its level prefix
// filled in when the view wakes) or an allocated ID (type 0, from a player's view-ID batches).
// All three words zero is the empty ID.
#include <cstdint>
#include <string>
#include "Runtime/Serialize/SerializeTraits.h"

class NetBitStream;

struct NetworkViewID
{
    enum
    {
        kAllocatedID = 0,
        kSceneID = 1
    };
    // The largest number each compact form can carry.
    static constexpr uint32_t kMaxAllocatedNumber = 536870911u;
    static constexpr uint32_t kMaxSceneNumber = 16383u;
    static constexpr uint32_t kMaxLevelPrefix = 32767u;

    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    uint32_t m_Type = kAllocatedID;

    void SetSceneID(uint32_t number)
    {
        m_LevelPrefix = 0;
        m_ID = number;
        m_Type = kSceneID;
    }
    void SetAllocatedID(uint32_t number)
    {
        m_LevelPrefix = 0;
        m_ID = number;
        m_Type = kAllocatedID;
    }
    void SetLevelPrefix(uint32_t prefix) { m_LevelPrefix = prefix; }
    bool IsSceneID() const { return m_Type == kSceneID; }

    bool operator==(const NetworkViewID& other) const
    {
        return m_LevelPrefix == other.m_LevelPrefix && m_ID == other.m_ID && m_Type == other.m_Type;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }

    // "SceneID: %lu Level Prefix: %lu" or "AllocatedID: %ld".
    std::string ToString() const;
    // The compact form (16 or 32 bits). An ID that fits no form writes nothing and answers
    // false: the caller stops its message rather than shift the fields behind it.
    bool Write(NetBitStream& stream) const;

    // Serialized: the number and the type; the level prefix is filled in when the view wakes.
    DECLARE_SERIALIZE(NetworkViewID)
    // Sets the ID all zero first; false when the stream holds no whole compact ID (the read
    // position then stays where it was).
    bool Read(NetBitStream& stream);
};

template<class TransferFunction> void NetworkViewID::Transfer(TransferFunction& transfer)
{
    transfer.TransferWithTypeString(m_ID, "m_ID", "UInt32");
    transfer.TransferWithTypeString(m_Type, "m_Type", "UInt32");
}
