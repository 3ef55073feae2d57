// Editing the mesh's vertices channel by channel. Channels are always reached through the vertex
// data's channel table, never by assuming a layout. A setter given no elements keeps the channel
// and its data as they are (and still tells the users).
#include <cstring>
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// Refusals come before the first change, so a refused call leaves the mesh as it was. After that
// the order is fixed: resize, default the other channels of new vertices, copy the positions, then
// tell the users.
void Mesh::SetVertices(const Vector3f* positions, size_t count)
{
    if (positions == nullptr)
        count = 0;
    const UInt32 oldCount = GetVertexCount();
    const UInt32 channels = GetAvailableChannels();
    // The largest accepted count is 65535, so the highest vertex index, 65534, fits the 16-bit
    // index buffer.
    if (count >= kMeshMaxVertexCount)
    {
        ErrorString("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return;
    }
    // Shrinking is allowed only while the remaining vertices still cover the indices. Going from
    // 10 vertices to 6 passes when the highest index is 5 and is refused when it is 6.
    if (count < oldCount && !CheckIndexRange((UInt32)count))
    {
        ErrorString("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.");
        return;
    }
    ClearBatchMark();
    const UInt32 newCount = (UInt32)count;
    if (newCount != oldCount)
    {
        ResizeVertices(newCount, channels | kVertexChannelMaskVertex);
        // Resizing leaves the bytes of new vertices undefined. Growing from 4 to 6 with normals
        // present gives vertices 4 and 5 zero normals; positions are left out because the loop
        // below writes them.
        const UInt32 others = channels & ~(UInt32)kVertexChannelMaskVertex;
        if (oldCount != 0 && newCount > oldCount && others != 0)
            FillDefaultChannels(oldCount, newCount - oldCount, others);
    }
    StrideIterator<Vector3f> destination = m_VertexData.MakeStrideIterator<Vector3f>(kVertexChannelVertex);
    if (!destination.IsNull())
        for (UInt32 i = 0; i < newCount; i++)
            destination[i] = positions[i];
    SetChannelsDirty(kVertexChannelMaskVertex, false);
    // Needs the new positions in place. When the count is unchanged the stored bounds stay as they
    // were, and a caller that moved vertices has to call RecalculateBounds itself.
    if (newCount != oldCount)
        RecalculateBounds();
}

namespace
{
// Element conversion on the way into a channel.
template<class Stored, class Given> Stored ToStored(const Given& value) { return value; }
template<> ColorRGBA32 ToStored<ColorRGBA32, ColorRGBAf>(const ColorRGBAf& value) { return ColorRGBA32(value); }

// Maps what a caller passes to what the channel holds: the same type, except that float colours
// are stored as ColorRGBA32. SetColors and SetColors32 therefore fill the same channel in the same
// format.
template<class T> struct ChannelElement { typedef T type; };
template<> struct ChannelElement<ColorRGBAf> { typedef ColorRGBA32 type; };
}

// A count that differs from the vertex count is refused before the data is touched. Without
// values, FormatVertices gets a mask that adds nothing and returns at once, so just the dirty mark
// and the message remain.
template<class T> void Mesh::SetChannel(int channel, const char* name, const T* values, size_t count)
{
    typedef typename ChannelElement<T>::type Stored;
    const UInt32 bit = 1u << channel;
    ClearBatchMark();
    if (values != nullptr && count != 0)
    {
        if (count != GetVertexCount())
        {
            ErrorString(Format("Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", name));
            return;
        }
        // Must come before the iterator is made, since formatting lays the vertex data out again.
        // The current channels are included in the mask so that they survive.
        if (!HasChannel(channel))
            FormatVertices(GetAvailableChannels() | bit);
        // Device colour order is the identity on this device, so colours are stored as given.
        StrideIterator<Stored> destination = m_VertexData.MakeStrideIterator<Stored>(channel);
        if (!destination.IsNull())
            for (size_t i = 0; i < count; i++)
                destination[(ptrdiff_t)i] = ToStored<Stored, T>(values[i]);
    }
    else
        FormatVertices(GetAvailableChannels() & ~bit);
    SetChannelsDirty(bit, false);
}

void Mesh::SetNormals(const Vector3f* normals, size_t count) { SetChannel(kVertexChannelNormal, "normals", normals, count); }
void Mesh::SetTangents(const Vector4f* tangents, size_t count) { SetChannel(kVertexChannelTangent, "tangents", tangents, count); }
void Mesh::SetUV(int set, const Vector2f* uv, size_t count)
{
    // Sets other than 0 and 1 are ignored without a report.
    if (set == 0)
        SetChannel(kVertexChannelTexCoord0, "uv", uv, count);
    else if (set == 1)
        SetChannel(kVertexChannelTexCoord1, "uv2", uv, count);
}
void Mesh::SetColors(const ColorRGBAf* colors, size_t count) { SetChannel(kVertexChannelColor, "colors", colors, count); }
void Mesh::SetColors32(const ColorRGBA32* colors, size_t count) { SetChannel(kVertexChannelColor, "colors", colors, count); }

namespace
{
// When the channel is absent the destination is left untouched, so a caller who needs defined
// values must fill it beforehand or check HasChannel.
template<class T> void CopyChannelOut(const VertexData& data, int channel, T* destination)
{
    StrideIterator<T> source = data.MakeStrideIterator<T>(channel);
    if (source.IsNull())
        return;
    for (UInt32 i = 0; i < data.GetVertexCount(); i++)
        destination[i] = source[i];
}
}

void Mesh::GetVertices(Vector3f* destination) const { CopyChannelOut(m_VertexData, kVertexChannelVertex, destination); }
void Mesh::GetUV(int set, Vector2f* destination) const
{
    CopyChannelOut(m_VertexData, set == 0 ? kVertexChannelTexCoord0 : kVertexChannelTexCoord1, destination);
}
void Mesh::GetColors32(ColorRGBA32* destination) const { CopyChannelOut(m_VertexData, kVertexChannelColor, destination); }
void Mesh::GetColors(ColorRGBAf* destination) const
{
    // Colours are held as ColorRGBA32, so each one is converted here instead of going through
    // CopyChannelOut, which reads the channel as the destination's type.
    StrideIterator<ColorRGBA32> source = m_VertexData.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor);
    if (source.IsNull())
        return;
    for (UInt32 i = 0; i < GetVertexCount(); i++)
        destination[i] = source[i].ToColorRGBAf();
}

// A count of 0 is handled before the null check, so null with 0 removes the skin and succeeds.
// Otherwise there must be exactly one influence per vertex.
bool Mesh::SetBoneWeights(const BoneInfluence* weights, size_t count)
{
    ClearBatchMark();
    ClearSkinCache();
    if (count == 0)
    {
        m_Skin.clear();
        return true;
    }
    if (count != GetVertexCount() || weights == nullptr)
    {
        ErrorString("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
        return false;
    }
    m_Skin.assign(weights, weights + count);
    // Neither vertices nor indices are marked dirty; this call is here to tell the users that the
    // skin changed.
    SetChannelsDirty(0, false);
    m_CachedBonesAABB.clear();
    return true;
}

void Mesh::SetBindPoses(const Matrix4x4f* poses, size_t count)
{
    // Keeps the range passed to assign empty for a null pointer, which clears the poses.
    if (poses == nullptr)
        count = 0;
    m_BindPose.assign(poses, poses + count);
}

// Sends no message and sets no dirty flag; callers such as SetVertices and Clear do that through
// SetChannelsDirty when they are done.
UInt32 Mesh::ResizeVertices(UInt32 vertexCount, UInt32 channelMask, const StreamInfo* layout)
{
    const UInt32 oldChannels = GetAvailableChannels();
    if (vertexCount == GetVertexCount() && channelMask == oldChannels)
        return 0;
    ClearBatchMark();
    m_VertexData.Resize(vertexCount, channelMask, layout);
    // An existing skin keeps one entry per vertex; added entries have zero weights and so
    // contribute nothing.
    if (!m_Skin.empty())
        m_Skin.resize(vertexCount);
    return channelMask & ~oldChannels;
}

UInt32 Mesh::FormatVertices(UInt32 channelMask)
{
    // Acts only when the mask names a channel the mesh lacks, but then applies the mask as a
    // whole. With channels 1011, asking for 0011 changes nothing, while 0111 adds one channel and
    // drops another. To keep what is there, callers include GetAvailableChannels().
    const UInt32 added = channelMask & ~GetAvailableChannels();
    if (added == 0)
        return 0;
    ClearBatchMark();
    m_VertexData.Resize(GetVertexCount(), channelMask);
    // Users hear of the new layout before the caller has written the added channels; SetChannel
    // tells them again once the values are in.
    SendToUsers(kDidModifyMesh);
    return added;
}

void Mesh::FillDefaultChannels(UInt32 first, UInt32 count, UInt32 channelMask)
{
    const UInt32 vertexCount = GetVertexCount();
    if (first >= vertexCount)
        return;
    // Subtracting avoids the overflow first + count could have, and cannot wrap because first is
    // below vertexCount here. With 8 vertices, first 6 and count 10, the count becomes 2.
    if (count > vertexCount - first)
        count = vertexCount - first;
    const VertexData& data = m_VertexData;
    // The type of the value also picks the iterator's element type, so each call must pass exactly
    // the type its channel stores.
    auto fill = [&](int channel, auto value) {
        if ((channelMask & (1u << channel)) == 0)
            return;
        auto it = data.MakeStrideIterator<decltype(value)>(channel);
        if (it.IsNull())
            return;
        for (UInt32 i = first; i < first + count; i++)
            it[i] = value;
    };
    fill(kVertexChannelVertex, Vector3f(0, 0, 0));
    fill(kVertexChannelNormal, Vector3f(0, 0, 0));
    fill(kVertexChannelColor, ColorRGBA32(255, 255, 255, 255));
    fill(kVertexChannelTexCoord0, Vector2f(0, 0));
    fill(kVertexChannelTangent, Vector4f(0, 0, 0, 0));
    // Runs after texcoord0 has been filled, so when both are requested the copy reads defaults and
    // not undefined bytes.
    if ((channelMask & kVertexChannelMaskTexCoord1) != 0)
    {
        StrideIterator<Vector2f> uv1 = data.MakeStrideIterator<Vector2f>(kVertexChannelTexCoord1);
        StrideIterator<Vector2f> uv0 = data.MakeStrideIterator<Vector2f>(kVertexChannelTexCoord0);
        if (!uv1.IsNull())
            for (UInt32 i = first; i < first + count; i++)
                uv1[i] = uv0.IsNull() ? Vector2f(0, 0) : uv0[i];
    }
}
