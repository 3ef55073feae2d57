// The packer's field transfers, plain and as deltas against the previous state.
#include "Runtime/Network/BitstreamPacker.h"

#include <cmath>
#include <cstring>
#include "Kits/Network/NetBitStream.h"

// Moves typed fields into or out of a bit stream, in full or as differences from an earlier state.
// In delta mode a field's old value comes from ReadPrevious, the stream tells whether a new one
// travels, and Append stores the outcome, so the new state of one pass can serve as the previous
// state of the next. Nothing in that state names a field: reader and writer must make the same
// calls in the same order, pass after pass. Failures do not stop the sequence; they collect in
// m_Ok and m_ViewIDsOk for the caller to check.
BitstreamPacker::BitstreamPacker(NetBitStream& stream, bool reading) : m_Stream(stream), m_Reading(reading) {}

BitstreamPacker::BitstreamPacker(NetBitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous, size_t previousLength,
                                 bool reading)
    : m_Stream(stream), m_Reading(reading), m_NewState(newState), m_Previous(previous),
      m_PreviousLength(previous != nullptr ? previousLength : 0)
{}

// Takes the field whole or as zeros, with no partial copy. The position advances in both cases, so
// once a field falls past the end the later ones do too: with 6 stored bytes, a first int reads
// bytes 0 to 3, and a second finds 4 + 4 > 6 and becomes 0.
void BitstreamPacker::ReadPrevious(void* value, size_t size)
{
    if (m_PreviousPosition + size <= m_PreviousLength)
        std::memcpy(value, m_Previous + m_PreviousPosition, size);
    else
        std::memset(value, 0, size);
    m_PreviousPosition += size;
}

// For delta mode only, since m_NewState is null otherwise. The insert may move the vector's
// storage, so the previous state must live in another buffer.
void BitstreamPacker::Append(const void* value, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(value);
    m_NewState->insert(m_NewState->end(), bytes, bytes + size);
}

// 1: the value follows; 0: the previous value stays; -1: the stream ended.
int BitstreamPacker::ReadFlag()
{
    bool flag = false;
    if (!m_Stream.Read(flag))
    {
        m_Ok = false;
        return -1;
    }
    return flag ? 1 : 0;
}

// Fields compared exactly: the plain form is the kit's typed write of the value.
template<class T> void BitstreamPacker::SerializeExact(T& value)
{
    if (!IsDelta())
    {
        // The read stands before m_Ok so that it still runs after an earlier failure.
        if (m_Reading)
            m_Ok = m_Stream.Read(value) && m_Ok;
        else
        {
            m_Stream.Write(value);
            m_Changed = true;
        }
        return;
    }
    T previous;
    ReadPrevious(&previous, sizeof(T));
    if (m_Reading)
    {
        // A failed read leaves the variable alone; the state keeps the previous value.
        int flag = ReadFlag();
        T result = previous;
        bool failed = flag == -1 || (flag == 1 && !m_Stream.Read(result));
        if (failed)
            m_Ok = false;
        else
            value = result;
        Append(failed ? &previous : &value, sizeof(T));
        return;
    }
    if (value != previous)
    {
        m_Stream.Write(true);
        m_Stream.Write(value);
        m_Changed = true;
    }
    else
        m_Stream.Write(false);
    Append(&value, sizeof(T));
}

void BitstreamPacker::Serialize(bool& value)
{
    if (!IsDelta())
    {
        if (m_Reading)
            m_Ok = m_Stream.Read(value) && m_Ok;
        else
        {
            m_Stream.Write(value);
            m_Changed = true;
        }
        return;
    }
    // A bool goes without a flag in either direction, as the value takes no more room than the
    // flag itself would.
    uint8_t previous;
    ReadPrevious(&previous, 1);
    if (m_Reading)
    {
        if (!m_Stream.Read(value))
        {
            m_Ok = false;
            Append(&previous, 1);
            return;
        }
    }
    else
    {
        m_Stream.Write(value);
        if (value != (previous != 0))
            m_Changed = true;
    }
    uint8_t stored = value ? 1 : 0;
    Append(&stored, 1);
}

void BitstreamPacker::Serialize(uint8_t& value) { SerializeExact(value); }
void BitstreamPacker::Serialize(int32_t& value) { SerializeExact(value); }

// In delta mode the value travels once it differs by at least the threshold from the one in the
// state. With threshold 0.1 and 1.0 in the state, 1.06 sends a 0 flag and the state keeps 1.0;
// 1.12 is then 0.12 away and travels. A threshold of 0 sends the field each time, since no
// difference is below 0.
void BitstreamPacker::Serialize(float& value, float threshold)
{
    if (!IsDelta())
    {
        if (m_Reading)
            m_Ok = m_Stream.Read(value) && m_Ok;
        else
        {
            m_Stream.Write(value);
            m_Changed = true;
        }
        return;
    }
    float previous;
    ReadPrevious(&previous, sizeof(float));
    if (m_Reading)
    {
        // A failed read leaves the variable alone; the state keeps the previous value.
        int flag = ReadFlag();
        float result = previous;
        bool failed = flag == -1 || (flag == 1 && !m_Stream.Read(result));
        if (failed)
            m_Ok = false;
        else
            value = result;
        Append(failed ? &previous : &value, sizeof(float));
        return;
    }
    float difference = std::fabs(value - previous);
    // A NaN on either side makes the difference NaN, which always travels.
    if (!(difference < threshold))
    {
        m_Stream.Write(true);
        m_Stream.Write(value);
        m_Changed = true;
        Append(&value, sizeof(float));
    }
    else
    {
        // The old value stays, so slow drifts add up until they pass the threshold.
        m_Stream.Write(false);
        Append(&previous, sizeof(float));
    }
}

void BitstreamPacker::Serialize(Vector3f& value, float threshold)
{
    Serialize(value.x, threshold);
    Serialize(value.y, threshold);
    Serialize(value.z, threshold);
}

void BitstreamPacker::Serialize(Quaternionf& value, float threshold)
{
    Serialize(value.x, threshold);
    Serialize(value.y, threshold);
    Serialize(value.z, threshold);
    Serialize(value.w, threshold);
}

// A view ID that cannot be written clears m_ViewIDsOk and leaves m_Ok alone, so the two conditions
// stay apart.
void BitstreamPacker::WritePlain(const NetworkViewID& value)
{
    if (!value.Write(m_Stream))
        m_ViewIDsOk = false;
    m_Changed = true;
}

void BitstreamPacker::Serialize(NetworkViewID& value)
{
    if (!IsDelta())
    {
        if (m_Reading)
        {
            NetworkViewID result;
            if (result.Read(m_Stream))
                value = result;
            else
                m_Ok = false;
        }
        else
            WritePlain(value);
        return;
    }
    NetworkViewID previous;
    ReadPrevious(&previous.m_LevelPrefix, 4);
    ReadPrevious(&previous.m_ID, 4);
    ReadPrevious(&previous.m_Type, 4);
    if (m_Reading)
    {
        int flag = ReadFlag();
        if (flag == 0)
            value = previous;
        else if (flag == 1)
        {
            NetworkViewID read;
            if (read.Read(m_Stream))
                value = read;
            else
                m_Ok = false;
        }
    }
    else if (value != previous)
    {
        m_Stream.Write(true);
        WritePlain(value);
    }
    else
        m_Stream.Write(false);
    Append(&value.m_LevelPrefix, 4);
    Append(&value.m_ID, 4);
    Append(&value.m_Type, 4);
}

void BitstreamPacker::Serialize(uint8_t* data, size_t length)
{
    if (!IsDelta())
    {
        if (m_Reading)
            m_Ok = m_Stream.ReadBytes(data, length) && m_Ok;
        else
        {
            m_Stream.WriteBytes(data, length);
            m_Changed = true;
        }
        return;
    }
    uint32_t previousLength = 0;
    ReadPrevious(&previousLength, 4);
    const uint8_t* previous = nullptr;
    // The position is checked first because the unsigned subtraction would wrap if it lay past the
    // end. A stored length that claims more than remains, such as 8 with 6 bytes left, is treated
    // as an empty block.
    if (m_PreviousPosition <= m_PreviousLength && previousLength <= m_PreviousLength - m_PreviousPosition)
        previous = m_Previous + m_PreviousPosition;
    else
        previousLength = 0;
    m_PreviousPosition += previousLength;
    if (m_Reading)
    {
        int flag = ReadFlag();
        if (flag == 1 && !m_Stream.ReadBytes(data, length))
            m_Ok = false;
        else if (flag == 0)
        {
            // When the block's length has changed, a 0 flag keeps what fits and zeroes the rest: 4
            // old bytes into a block of 6 give 4 copied and 2 zero bytes.
            size_t keep = previousLength < length ? previousLength : length;
            if (keep != 0)
                std::memcpy(data, previous, keep);
            std::memset(data + keep, 0, length - keep);
        }
    }
    else if (previousLength != length || (length != 0 && std::memcmp(previous, data, length) != 0))
    {
        m_Stream.Write(true);
        m_Stream.WriteBytes(data, length);
        m_Changed = true;
    }
    else
        m_Stream.Write(false);
    // Stored as 32 bits whatever the size of size_t, matching the 4 bytes read back above.
    uint32_t stored = (uint32_t)length;
    Append(&stored, 4);
    Append(data, length);
}
