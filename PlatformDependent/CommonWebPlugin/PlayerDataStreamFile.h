#pragma once
// A player data stream read whole from a file, for tools.
#include <string>
#include <vector>
#include "Runtime/Platform/FileStream.h"
#include "Runtime/Platform/WebStreamHeader.h"

// A player data stream read from a file on disk through the memory readers, for tools that
// list and dump what a stream holds.
class PlayerDataStreamFile
{
public:
    PlayerDataStreamFile() = default;
    ~PlayerDataStreamFile();
    PlayerDataStreamFile(const PlayerDataStreamFile&) = delete;
    PlayerDataStreamFile& operator=(const PlayerDataStreamFile&) = delete;

    // True when the file starts with a stream signature.
    static bool HasStreamSignature(const std::string& path);

    // Reads the whole stream; false with GetError() holding the reader's error text.
    bool Open(const std::string& path);
    // The same from bytes in memory.
    bool OpenFromMemory(const UInt8* data, size_t length);

    const std::string& GetError() const { return m_Error; }
    const WebStreamHeader& GetHeader() const { return m_Header; }
    // Directory entries in directory order (name, start, end).
    const std::vector<StreamFileEntry>& GetEntries() const;
    // The bytes of entry index.
    bool ReadEntry(size_t index, std::vector<UInt8>& bytes) const;

private:
    void Close();

    WebStreamHeader m_Header;
    FileStream* m_Reader = nullptr;
    std::string m_Error;
};
