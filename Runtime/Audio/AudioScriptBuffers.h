#pragma once
// The managed float arrays the kit's threads hand to scripts.
#include <cstdint>
#include "Runtime/Mono/MonoTypes.h"

// The two managed float arrays that script sound readers and script filters fill on the kit's
// threads, made once per sound-system start so those calls allocate no managed memory. Each is
// kept alive and fixed by a pinned handle. Without a script runtime (no common classes) both
// arrays are null. Destroy frees the handles; the manager calls it when the sound system closes.
class AudioScriptBuffers
{
public:
    AudioScriptBuffers(uint32_t pcmCapacity, uint32_t filterCapacity);
    ~AudioScriptBuffers();
    AudioScriptBuffers(const AudioScriptBuffers&) = delete;
    AudioScriptBuffers& operator=(const AudioScriptBuffers&) = delete;

    MonoArray* GetPCMArray() const { return m_PCMArray; }
    uint32_t GetPCMHandle() const { return m_PCMHandle; }
    uint32_t GetPCMCapacity() const { return m_PCMCapacity; }
    MonoArray* GetFilterArray() const { return m_FilterArray; }
    uint32_t GetFilterHandle() const { return m_FilterHandle; }
    uint32_t GetFilterCapacity() const { return m_FilterCapacity; }

    // The array with its element count set to count (at most the capacity; null above it or
    // without the array). The count is the array's own length word, rewritten in place, so no
    // call allocates; the arrays are pinned, so the word stays where it is.
    MonoArray* GetPCMReadArray(uint32_t count) { return WithLength(m_PCMArray, m_PCMCapacity, count); }
    MonoArray* GetFilterArray(uint32_t count) { return WithLength(m_FilterArray, m_FilterCapacity, count); }

private:
    static MonoArray* WithLength(MonoArray* array, uint32_t capacity, uint32_t count);

    MonoArray* m_PCMArray = nullptr;
    uint32_t m_PCMHandle = 0;
    uint32_t m_PCMCapacity;
    MonoArray* m_FilterArray = nullptr;
    uint32_t m_FilterHandle = 0;
    uint32_t m_FilterCapacity;
};
