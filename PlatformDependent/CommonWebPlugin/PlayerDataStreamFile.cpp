// Reading a player data stream from a file or from memory.
#include "PlatformDependent/CommonWebPlugin/PlayerDataStreamFile.h"
#include <algorithm>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/File.h"

namespace { const std::vector<StreamFileEntry> kNoEntries; }

PlayerDataStreamFile::~PlayerDataStreamFile()
{
    Close();
}

void PlayerDataStreamFile::Close()
{
    // Deleting the reader also ends its entries and their blocks, so a list obtained from
    // GetEntries is invalid after the next Open.
    if (m_Reader != nullptr)
    {
        VELTA_DELETE(m_Reader, kMemFile);
        m_Reader = nullptr;
    }
    m_Header = WebStreamHeader();
    m_Error.clear();
}

bool PlayerDataStreamFile::HasStreamSignature(const std::string& path)
{
    UInt8 bytes[9] = {};
    File file;
    if (!file.Open(path, kReadPermission, kSilentReturnOnOpenFail))
        return false;
    const int64_t read = file.Read(0, bytes, sizeof(bytes));
    file.Close();
    return HasWebStreamSignature(bytes, (size_t)read);
}

bool PlayerDataStreamFile::Open(const std::string& path)
{
    Close();
    const int64_t length = GetFileLength(path);
    // This buffer is gone when Open returns, so the reader must hold its own copy of the body, as
    // StreamBlockTable::Store makes. An empty or unreadable file has a length of 0 or less and
    // fails below.
    std::vector<UInt8> bytes((size_t)std::max<int64_t>(length, 0));
    if (length <= 0 || !ReadFileIntoBuffer(path, bytes.data(), length))
    {
        m_Error = "Couldn't read file " + path;
        return false;
    }
    return OpenFromMemory(bytes.data(), bytes.size());
}

bool PlayerDataStreamFile::OpenFromMemory(const UInt8* data, size_t length)
{
    Close();
    if (ParseWebStreamHeader(m_Header, data, data + length) != kWebStreamHeaderParsed)
    {
        m_Error = kWebStreamHeaderErrorText;
        return false;
    }
    if (m_Header.compressed)
        m_Reader = VELTA_NEW(CompressedFileStreamMemory, kMemFile)();
    else
    {
        // The first test keeps the subtraction from going below zero, and the second keeps the
        // result within the signed size set below.
        if (m_Header.completeSize < m_Header.headerSize || m_Header.completeSize - m_Header.headerSize > (UInt32)kMaxStreamBodySize)
        {
            m_Error = kWebStreamHeaderErrorText;
            return false;
        }
        UncompressedFileStream* stored = VELTA_NEW(UncompressedFileStream, kMemFile)();
        // Must come before the first FeedData, which sizes the block table from the total and
        // checks each piece against it.
        stored->SetTotalSize((SInt32)(m_Header.completeSize - m_Header.headerSize));
        m_Reader = stored;
    }

    // Fed in the pieces a download would deliver.
    const UInt8* body = data + m_Header.headerSize;
    size_t left = length - m_Header.headerSize;
    while (left > 0 && !m_Reader->HasError())
    {
        // A body of 300000 bytes goes in as 131072, 131072 and 37856.
        const size_t piece = std::min<size_t>(left, 0x20000);
        m_Reader->FeedData(body, piece);
        body += piece;
        left -= piece;
    }
    // Checked before the directory is read: AddFile skips entries beyond the processed size, so a
    // short stored body would otherwise just list fewer files.
    if (!m_Reader->HasError() && m_Reader->GetProcessedSize() != m_Reader->GetTotalSize())
        m_Reader->SetError(kWebStreamBadLengthText);
    if (!m_Reader->HasError())
    {
        if (m_Header.compressed)
            static_cast<CompressedFileStreamMemory*>(m_Reader)->ReadDirectoryFromBlocks(false);
        else
            static_cast<UncompressedFileStream*>(m_Reader)->ReadDirectoryFromBlocks(false);
    }
    // Runs after a failure too, so the reader is finished on both paths before its error is taken.
    m_Reader->FinishStream();
    if (m_Reader->HasError())
    {
        m_Error = m_Reader->GetError();
        return false;
    }
    return true;
}

const std::vector<StreamFileEntry>& PlayerDataStreamFile::GetEntries() const
{
    // With no reader the shared empty list is returned, so callers can loop over the result before
    // any Open.
    return m_Reader != nullptr ? m_Reader->GetFiles() : kNoEntries;
}

bool PlayerDataStreamFile::ReadEntry(size_t index, std::vector<UInt8>& bytes) const
{
    const std::vector<StreamFileEntry>& entries = GetEntries();
    // An index out of range leaves bytes as they were, while a failed read further down clears or
    // resizes them.
    if (index >= entries.size())
        return false;
    return ReadStreamEntryBytes(entries[index], bytes);
}
