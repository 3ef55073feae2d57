// The lightweight database's cells, table serializer, requests and client. Replies and requests
// are outside input: every count and length is checked against the bits left before anything
// is allocated, so a damaged message is refused whole.
#include "Kits/Network/NetDatabase.h"

#include <cstring>

namespace
{
// An empty cell is its one flag bit; the smallest value of any type is more.
constexpr size_t kMinCellBits = 1;
// A column takes at least the 13-bit length of an empty name and its 8-bit type, 21 bits in all.
constexpr size_t kMinColumnBits = 13 + 8;

// Writes a one-byte length and then the header. A length of zero or less gives just the zero byte,
// without touching the pointer; one above 255 is cut to 255, the most that byte can say.
void WriteHeader(NetBitStream& stream, const uint8_t* header, int headerLength)
{
    uint8_t length = headerLength > 0 ? (uint8_t)(headerLength > 255 ? 255 : headerLength) : 0;
    stream.Write(length);
    if (length > 0)
        stream.WriteBytes(header, length);
}

// The length comes from the message, so it is compared with the bits left before the vector grows.
// A claimed length of 4 billion in a short packet therefore allocates nothing.
bool ReadBlock(NetBitStream& stream, std::vector<uint8_t>& bytes, size_t length)
{
    if (length * 8 > stream.GetNumberOfUnreadBits())
        return false;
    bytes.resize(length);
    return length == 0 || stream.ReadBytes(bytes.data(), length);
}

// The column name limit is tested after the text has been read, so a name that is too long has
// already moved the read position and filled the string. The callers give up the whole message
// then.
bool ReadName(NetBitStream& stream, std::string& name)
{
    return stream.ReadCompressedString(name) && name.size() <= DatabaseCell::kMaxColumnName;
}
}

// The type and the column name stay. ReadValue relies on this: it clears the cell first and then
// decodes by the type its caller has set.
void DatabaseCell::Clear()
{
    isEmpty = true;
    number = 0.0;
    text.clear();
    bytes.clear();
}

void DatabaseCell::SetNumber(double value)
{
    Clear();
    type = kDatabaseNumber;
    number = value;
    isEmpty = false;
}

void DatabaseCell::SetText(const std::string& value)
{
    Clear();
    type = kDatabaseText;
    text = value;
    isEmpty = false;
}

void DatabaseCell::SetBytes(const void* data, size_t length)
{
    Clear();
    type = kDatabaseBytes;
    bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    isEmpty = false;
}

// Writes the empty flag and, for a filled cell, the value. The type is not part of it; the reader
// has to know it already, from the column or from the type byte that DatabaseCell::Write puts in
// front.
static void WriteValue(NetBitStream& stream, const DatabaseCell& cell)
{
    stream.Write(cell.isEmpty);
    if (cell.isEmpty)
        return;
    switch (cell.type)
    {
        case kDatabaseNumber: stream.Write(cell.number); break;
        case kDatabaseText: stream.WriteCompressedString(cell.text); break;
        case kDatabaseBytes:
            stream.Write((uint32_t)cell.bytes.size());
            if (!cell.bytes.empty())
                stream.WriteBytes(cell.bytes.data(), cell.bytes.size());
            break;
    }
}

// The caller sets cell.type first, since it decides how the bits are decoded. An empty cell is a
// success and keeps that type.
static bool ReadValue(NetBitStream& stream, DatabaseCell& cell)
{
    cell.Clear();
    bool empty = true;
    if (!stream.Read(empty))
        return false;
    if (empty)
        return true;
    cell.isEmpty = false;
    switch (cell.type)
    {
        case kDatabaseNumber: return stream.Read(cell.number);
        case kDatabaseText: return stream.ReadCompressedString(cell.text);
        case kDatabaseBytes:
        {
            uint32_t length = 0;
            return stream.Read(length) && ReadBlock(stream, cell.bytes, length);
        }
    }
    // Reached only when the type is none of the three above.
    return false;
}

void DatabaseCell::Write(NetBitStream& stream) const
{
    stream.WriteCompressedString(columnName);
    stream.Write((uint8_t)type);
    WriteValue(stream, *this);
}

// Reads the fields in the order Write puts them. The type byte is checked before the cast, so no
// value above the last known type gets into the enum. After a failure the cell may be partly
// filled.
bool DatabaseCell::Read(NetBitStream& stream)
{
    uint8_t readType = 0;
    if (!ReadName(stream, columnName) || !stream.Read(readType) || readType > kDatabaseBytes)
        return false;
    type = (DatabaseCellType)readType;
    return ReadValue(stream, *this);
}

// Column names and types are sent once, ahead of the rows; a row is then its id and one value per
// column. ReadTable depends on exactly this order.
void TableSerializer::SerializeTable(const DatabaseTable& table, NetBitStream& out)
{
    out.Write((uint16_t)table.columns.size());
    for (const DatabaseTable::Column& column : table.columns)
    {
        out.WriteCompressedString(column.name);
        out.Write((uint8_t)column.type);
    }
    out.Write((uint32_t)table.rows.size());
    for (const DatabaseTable::Row& row : table.rows)
    {
        out.Write(row.rowId);
        for (size_t c = 0; c < table.columns.size(); ++c)
        {
            // Each row is brought to the column count, because the reader expects that many
            // values: a missing cell is replaced by a default one, and cells beyond the last
            // column are not sent.
            DatabaseCell cell = c < row.cells.size() ? row.cells[c] : DatabaseCell();
            // The column's type decides the encoding, as it is the only type the reader gets to
            // see.
            cell.type = table.columns[c].type;
            WriteValue(out, cell);
        }
    }
}

static bool ReadTable(NetBitStream& stream, DatabaseTable& table)
{
    uint16_t columnCount = 0;
    // Even the shortest columns must fit in what is left: a count of 1000 needs at least 21000
    // bits, or it is refused before the resize.
    if (!stream.Read(columnCount) || (size_t)columnCount * kMinColumnBits > stream.GetNumberOfUnreadBits())
        return false;
    table.columns.resize(columnCount);
    for (DatabaseTable::Column& column : table.columns)
    {
        uint8_t type = 0;
        if (!ReadName(stream, column.name) || !stream.Read(type) || type > kDatabaseBytes)
            return false;
        column.type = (DatabaseCellType)type;
    }
    uint32_t rowCount = 0;
    // The least a row can take is its 32-bit id and one flag bit per column. With 3 columns that
    // is 35 bits, so a count of 100 rows needs at least 3500 bits.
    size_t rowBits = 32 + columnCount * kMinCellBits;
    if (!stream.Read(rowCount) || (uint64_t)rowCount * rowBits > stream.GetNumberOfUnreadBits())
        return false;
    table.rows.resize(rowCount);
    for (DatabaseTable::Row& row : table.rows)
    {
        if (!stream.Read(row.rowId))
            return false;
        row.cells.resize(columnCount);
        for (size_t c = 0; c < columnCount; ++c)
        {
            // Rows carry neither names nor types, so each cell takes them from its column; the
            // type must be in place before ReadValue runs.
            row.cells[c].columnName = table.columns[c].name;
            row.cells[c].type = table.columns[c].type;
            if (!ReadValue(stream, row.cells[c]))
                return false;
        }
    }
    // The writer pads only to the next byte.
    return stream.GetNumberOfUnreadBits() < 8;
}

// Reads the bytes in place, without a copy. On failure the table is emptied again, so the caller
// never sees the rows read before the damage.
bool TableSerializer::DeserializeTable(const uint8_t* data, size_t length, DatabaseTable& table)
{
    table = DatabaseTable();
    NetBitStream stream(data, length, false);
    if (data == nullptr || !ReadTable(stream, table))
    {
        table = DatabaseTable();
        return false;
    }
    return true;
}

// Starts from a fresh request, so nothing of an earlier message survives in fields this one does
// not carry. The first byte selects the layout, and each case mirrors the client method that
// writes it. After a failure, fields already read stay filled.
bool DatabaseRequest::Read(const uint8_t* data, size_t length)
{
    *this = DatabaseRequest();
    if (data == nullptr || length == 0)
        return false;
    NetBitStream stream(data, length, false);
    stream.Read(identifier);
    uint8_t headerLength = 0;
    switch (identifier)
    {
        case ID_DATABASE_QUERY_REQUEST:
            return stream.Read(headerLength) && ReadBlock(stream, header, headerLength) && stream.ReadCompressedString(table) &&
                   stream.ReadCompressedString(password);
        case ID_DATABASE_REMOVE_ROW:
            // This message has no flag for the row id, as it always carries one, so the flag is
            // set here.
            hasRowId = true;
            return stream.ReadCompressedString(table) && stream.ReadCompressedString(password) && stream.Read(rowId);
        case ID_DATABASE_UPDATE_ROW:
        {
            uint8_t count = 0;
            if (!stream.Read(headerLength) || !ReadBlock(stream, header, headerLength) || !stream.ReadCompressedString(table) ||
                !stream.ReadCompressedString(password) || !stream.Read(mode) || !stream.Read(hasRowId) || !stream.Read(rowId) ||
                !stream.Read(count))
                return false;
            // The count is a single byte, so at most 255 cells are made.
            cells.resize(count);
            for (DatabaseCell& cell : cells)
                if (!cell.Read(stream))
                    return false;
            return true;
        }
        default: return false;
    }
}

// Shared by the three requests, so they all go out with the same priority and reliability. Without
// a peer nothing is sent and the result is false.
bool LightweightDatabaseClient::Send(const NetBitStream& stream, const SystemAddress& address, bool broadcast)
{
    return m_Peer != nullptr && m_Peer->Send(&stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, address, broadcast);
}

// The order of the writes must match the update case of DatabaseRequest::Read. A null table or
// password is sent as an empty string.
bool LightweightDatabaseClient::UpdateRow(const uint8_t* header, int headerLength, const char* table, const char* password,
                                          uint8_t updateMode, bool hasRowId, uint32_t rowId, const DatabaseCell* cells, int cellCount,
                                          const SystemAddress& address, bool broadcast)
{
    NetBitStream stream;
    stream.Write((uint8_t)ID_DATABASE_UPDATE_ROW);
    WriteHeader(stream, header, headerLength);
    stream.WriteCompressedString(table != nullptr ? table : "");
    stream.WriteCompressedString(password != nullptr ? password : "");
    stream.Write(updateMode);
    stream.Write(hasRowId);
    // The field is present even without a row id, holding 0, because the reader takes these 32
    // bits whatever the flag says.
    stream.Write(hasRowId ? rowId : 0u);
    // Clamped to what one byte holds: -5 becomes 0 and 300 becomes 255. The loop follows the
    // clamped count, so the count sent matches the cells sent, and with 0 the cells pointer is not
    // touched.
    uint8_t count = (uint8_t)(cellCount < 0 ? 0 : cellCount > 255 ? 255 : cellCount);
    stream.Write(count);
    for (int i = 0; i < count; ++i)
        cells[i].Write(stream);
    return Send(stream, address, broadcast);
}

// Unlike the other two requests this one has no header; the table name directly follows the
// identifier.
bool LightweightDatabaseClient::RemoveRow(const char* table, const char* password, uint32_t rowId, const SystemAddress& address,
                                          bool broadcast)
{
    NetBitStream stream;
    stream.Write((uint8_t)ID_DATABASE_REMOVE_ROW);
    stream.WriteCompressedString(table != nullptr ? table : "");
    stream.WriteCompressedString(password != nullptr ? password : "");
    stream.Write(rowId);
    return Send(stream, address, broadcast);
}

bool LightweightDatabaseClient::QueryTable(const uint8_t* header, int headerLength, const char* table, const char* password,
                                           const SystemAddress& address, bool broadcast)
{
    NetBitStream stream;
    stream.Write((uint8_t)ID_DATABASE_QUERY_REQUEST);
    WriteHeader(stream, header, headerLength);
    stream.WriteCompressedString(table != nullptr ? table : "");
    stream.WriteCompressedString(password != nullptr ? password : "");
    return Send(stream, address, broadcast);
}
