#pragma once
// Rotation curves as animation clips store them compressed, and their keys.
#include <string>
#include <vector>
#include "Runtime/Filters/Mesh/PackedBitVector.h"

// One key of a rotation curve: time, value, in-slope and out-slope (52 bytes, the layout of the
// animation system's quaternion keyframe).
struct QuaternionKey
{
    float time;
    Quaternionf value;
    Quaternionf inSlope;
    Quaternionf outSlope;
};
static_assert(sizeof(QuaternionKey) == 52, "a quaternion keyframe is 13 floats");

// A rotation curve stored compressed in an animation clip: key times in hundredths of a second
// as successive differences, values in 32 bits each, slopes in 6 bits each (the out-slopes only
// when some key's differ from its in-slopes).
class CompressedAnimationCurve
{
public:
    void CompressQuatCurve(const std::string& path, const QuaternionKey* keys, size_t count, int preInfinity, int postInfinity);
    // False, with the keys empty, when the stored vectors do not fit each other (data from files).
    bool DecompressQuatCurve(std::vector<QuaternionKey>& keys) const;

    template<class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "CompressedAnimationCurve"; }

    std::string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int m_PreInfinity = 0;
    int m_PostInfinity = 0;
};

template<class TransferFunction> void CompressedAnimationCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Path, "m_Path");
    transfer.Transfer(m_Times, "m_Times");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_Slopes, "m_Slopes");
    transfer.TransferWithTypeString(m_PreInfinity, "m_PreInfinity", "int");
    transfer.TransferWithTypeString(m_PostInfinity, "m_PostInfinity", "int");
}
