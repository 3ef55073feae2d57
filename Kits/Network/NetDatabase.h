#pragma once
// The lightweight database: tables of rows of typed cells that a server keeps for its clients
// (the master server's host lists). The client sends requests over a peer; the server answers
// with the kit's message identifiers below. All encodings are the kit's own, bit streams as in
// NetBitStream.h, texts in its string codec.
#include <cstdint>
#include <string>
#include <vector>
#include "Kits/Network/NetPeer.h"

enum NetDatabaseMessageID : uint8_t
{
    // [75][header length 8][header][table][password]
    ID_DATABASE_QUERY_REQUEST = 75,
    // [76][header length 8][header][table][password][mode 8][1 bit has row id][row id 32][count 8][cells]
    ID_DATABASE_UPDATE_ROW = 76,
    // [77][table][password][row id 32]
    ID_DATABASE_REMOVE_ROW = 77,
    // [78][serialized table]
    ID_DATABASE_QUERY_REPLY = 78,
    // [79][table]
    ID_DATABASE_UNKNOWN_TABLE = 79,
    // [80][table]
    ID_DATABASE_INCORRECT_PASSWORD = 80
};

enum DatabaseCellType : uint8_t
{
    kDatabaseNumber = 0,
    kDatabaseText = 1,
    kDatabaseBytes = 2
};

// One cell: a column name (at most kMaxColumnName characters), a type and a value, or empty.
struct DatabaseCell
{
    static constexpr size_t kMaxColumnName = 64;

    std::string columnName;
    DatabaseCellType type = kDatabaseNumber;
    bool isEmpty = true;
    double number = 0.0;
    std::string text;
    std::vector<uint8_t> bytes;

    void Clear();
    void SetNumber(double value);
    void SetText(const std::string& value);
    void SetBytes(const void* data, size_t length);

    // [name][type 8][1 bit empty][value: 64-bit float, text, or 32-bit length and bytes]
    void Write(NetBitStream& stream) const;
    // False, with the stream's position unspecified, when the cell does not hold its fields.
    bool Read(NetBitStream& stream);
};

struct DatabaseTable
{
    struct Column
    {
        std::string name;
        DatabaseCellType type = kDatabaseNumber;
    };
    struct Row
    {
        uint32_t rowId = 0;
        // One per column, in column order; an empty cell has isEmpty set.
        std::vector<DatabaseCell> cells;
    };
    std::vector<Column> columns;
    std::vector<Row> rows;
};

// The table's wire form: [column count 16][per column: name, type 8][row count 32]
// [per row: row id 32, per column: 1 bit empty, value by the column's type].
namespace TableSerializer
{
void SerializeTable(const DatabaseTable& table, NetBitStream& out);
// Rebuilds a table from exactly the bytes given; false, with the table empty, for a name past
// 64 characters, an unknown type, a count or length beyond the bytes, or bytes left over.
bool DeserializeTable(const uint8_t* data, size_t length, DatabaseTable& table);
}

// A request as the server reads it.
struct DatabaseRequest
{
    uint8_t identifier = 0;
    std::vector<uint8_t> header;
    std::string table;
    std::string password;
    uint8_t mode = 0;
    bool hasRowId = false;
    uint32_t rowId = 0;
    std::vector<DatabaseCell> cells;

    // False when the message is not a request or does not hold its fields.
    bool Read(const uint8_t* data, size_t length);
};

// The client's requests. Attach it to the peer that should carry them (the server sees that
// peer's address); replies arrive as that peer's packets.
class LightweightDatabaseClient : public NetPlugin
{
public:
    bool UpdateRow(const uint8_t* header, int headerLength, const char* table, const char* password, uint8_t updateMode, bool hasRowId,
                   uint32_t rowId, const DatabaseCell* cells, int cellCount, const SystemAddress& address, bool broadcast);
    bool RemoveRow(const char* table, const char* password, uint32_t rowId, const SystemAddress& address, bool broadcast);
    bool QueryTable(const uint8_t* header, int headerLength, const char* table, const char* password, const SystemAddress& address,
                    bool broadcast);
    bool IsAttached() const { return m_Peer != nullptr; }
    NetPeer* GetPeer() const { return m_Peer; }

    void OnAttach(NetPeer* peer) override { m_Peer = peer; }
    void OnDetach(NetPeer* peer) override { m_Peer = nullptr; }

private:
    bool Send(const NetBitStream& stream, const SystemAddress& address, bool broadcast);
    NetPeer* m_Peer = nullptr;
};
