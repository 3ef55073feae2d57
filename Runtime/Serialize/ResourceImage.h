#pragma once
// The read transfer's view of a serialized file's companion image of bulk data.
#include <cstddef>
#include <string>
#include "Runtime/Serialize/SerializationTypes.h"

// A companion image of a serialized file ("resG", "res" or "resS"): bulk data that arrays of
// the file's objects point into. The serialized-file layer loads it; here it is only the view
// the read transfer needs: where the bytes are, how many, and the file's path.
class ResourceImage
{
public:
    ResourceImage(const std::string& path, const UInt8* data, size_t size) : m_Path(path), m_Data(data), m_Size(size) {}

    const UInt8* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    const std::string& GetPath() const { return m_Path; }

private:
    std::string m_Path;
    const UInt8* m_Data;
    size_t m_Size;
};

enum ResourceImageKind
{
    kResourceImageGPU = 0,        // "resG"
    kResourceImageResident = 1,   // "res"
    kResourceImageStreamed = 2,   // "resS"
    kResourceImageCount = 3
};
