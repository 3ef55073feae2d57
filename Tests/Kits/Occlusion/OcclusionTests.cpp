// The occlusion kit on visibility data written by hand: loading, refusals and queries.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <vector>
#include "Kits/Occlusion/Occlusion.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
// Two objects (user indices 0 and 1), one gate (user index 2), one cell from (0,0,0) to (1,1,1)
// seeing the volume (-1,-1,-1)..(2,2,2): object 1 directly, object 0 behind gate 0.
const char* const kFixture = "564f4343 01000000 | 02000000 01000000 01000000 | 00000000 01000000 | 02000000 |"
                             "00000000 00000000 00000000 0000803f 0000803f 0000803f |"
                             "000080bf 000080bf 000080bf 00000040 00000040 00000040 |"
                             "02000000 | 01000000 ffffffff | 00000000 00000000";

// Ties loaded data to a scope, so a failed ASSERT still releases it. Refused input leaves data
// null, which callers check themselves, and the destructor passes that null on as well. A copy
// would release the same data twice, so keep one per load and don't pass it by value.
struct Loaded
{
    Occlusion::Data* data;
    explicit Loaded(const std::vector<uint8_t>& bytes) : data(Occlusion::LoadVisibilityData(bytes.data(), bytes.size())) {}
    ~Loaded() { Occlusion::ReleaseVisibilityData(data); }
};

// Runs one query with an identity matrix, so the results differ by position and gate states alone,
// and returns the object indices in the order the query wrote them. The query also refills the
// work buffer set on it, which later IsBoxVisible calls read.
std::vector<int32_t> Visible(Occlusion::Query& query, const float (&position)[3])
{
    // Room for eight, well above the fixture's two objects, so the list is never what limits a
    // result.
    int32_t output[8] = {};
    Occlusion::IndexList list(output, 8);
    Occlusion::Camera camera;
    const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    camera.SetMatrices(matrix, position, 0);
    query.QueryVisibility(1, list, 0, camera);
    return std::vector<int32_t>(output, output + list.GetCount());
}

TEST(OcclusionKit, LoadsHandWrittenDataAndReportsItsTables)
{
    const std::vector<uint8_t> bytes = Hex(kFixture);
    Loaded loaded(bytes);
    ASSERT_NE(loaded.data, nullptr);
    EXPECT_EQ(Occlusion::GetObjectCount(*loaded.data), 2);
    EXPECT_EQ(Occlusion::GetObjectUserIndex(*loaded.data, 1), 1u);
    EXPECT_EQ(Occlusion::GetGateCount(*loaded.data), 1);
    EXPECT_EQ(Occlusion::GetGateUserIndex(*loaded.data, 0), 2u);
    // One gate takes a whole 32-bit word of state, which is the size of the words array given to
    // GateStateVector further down.
    EXPECT_EQ(Occlusion::GetGateStateSize(*loaded.data), 4u);
    ASSERT_EQ(Occlusion::GetDataByteSize(*loaded.data), bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(Occlusion::GetDataBytes(*loaded.data), Occlusion::GetDataBytes(*loaded.data) + bytes.size()), bytes);

    Occlusion::Cell cell;
    cell.bounds = {{0, 0, 0}, {1, 1, 1}};
    cell.visibleVolume = {{-1, -1, -1}, {2, 2, 2}};
    // objects and gates run in parallel: entry 0 is object 1 with no gate, entry 1 is object 0
    // behind gate 0. In the data they are interleaved as pairs, with kNoGate stored as ffffffff.
    cell.objects = {1, 0};
    cell.gates = {Occlusion::kNoGate, 0};
    EXPECT_EQ(Occlusion::WriteVisibilityData({0, 1}, {2}, {cell}), bytes);
}

TEST(OcclusionKit, RefusesDataThatFailsItsChecks)
{
    const std::vector<uint8_t> good = Hex(kFixture);
    // Overwrites one word of good data at a byte offset, then cuts to size. Offsets 8, 12 and 16
    // hold the object, gate and cell counts, 80 the cell's entry count, 84 and 88 the first
    // entry's object and gate. The count 0x40000000 matters because four bytes each makes 2^32,
    // which wraps to 0 in 32 bits and would slip past a careless size check.
    struct Case { const char* what; size_t offset; uint32_t word; size_t size; };
    const Case cases[] = {
        {"another magic", 0, 0x12345678u, good.size()},
        {"another version", 4, 2, good.size()},
        {"more objects than words", 8, 0x40000000u, good.size()},
        {"more gates than words", 12, 0xffffffffu, good.size()},
        {"more cells than words", 16, 1000, good.size()},
        {"more entries than words", 80, 1000, good.size()},
        {"an entry naming no object", 84, 2, good.size()},
        {"an entry behind no gate", 88, 1, good.size()},
        {"cut short", 0, 0x43434f56u, good.size() - 4},
        {"not whole words", 0, 0x43434f56u, good.size() - 1},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        // Low byte first, as the data stores its words. The two size cases write 0x43434f56 at
        // offset 0, which is the magic already there, so the length is their sole change.
        for (int i = 0; i < 4; i++)
            bytes[c.offset + (size_t)i] = (uint8_t)(c.word >> (8 * i));
        bytes.resize(c.size);
        Loaded loaded(bytes);
        EXPECT_EQ(loaded.data, nullptr) << c.what;
    }
    std::vector<uint8_t> longer = good;
    // Adds one whole word, so the size is still a multiple of four and the refusal must come from
    // the leftover data.
    longer.insert(longer.end(), 4, 0);
    Loaded trailing(longer);
    EXPECT_EQ(trailing.data, nullptr) << "trailing bytes";
    Loaded empty(std::vector<uint8_t>{});
    EXPECT_EQ(empty.data, nullptr);
}

TEST(OcclusionKit, TheQueryReportsTheCellsObjectsAndGatesAndTheBufferHidesWhatLiesOutside)
{
    // The vector from Hex is gone after this line, so the queries below also depend on the loaded
    // data not needing the caller's bytes.
    Loaded loaded(Hex(kFixture));
    ASSERT_NE(loaded.data, nullptr);
    // The query is built inside this block and the buffer inside bufferBlock, so both vectors must
    // outlive their use and must not be resized.
    std::vector<uint8_t> block(Occlusion::kQueryBlockSize);
    Occlusion::Query* query = Occlusion::Query::Create(block.data(), block.size(), *loaded.data);
    ASSERT_NE(query, nullptr);
    // Eight bytes are too few. The first query already lives in this block and is used afterwards,
    // so the refusal must not write there.
    EXPECT_EQ(Occlusion::Query::Create(block.data(), 8, *loaded.data), nullptr);
    uint32_t words[1] = {0};
    Occlusion::GateStateVector gates(words, 1);
    // Set once: the SetState calls below change the words behind gates, and the next query sees
    // them without another SetGateStates.
    query->SetGateStates(&gates);
    std::vector<uint8_t> bufferBlock(Occlusion::kOcclusionBufferSize);
    Occlusion::OcclusionBuffer* buffer = Occlusion::InitOcclusionBuffer(bufferBlock.data(), bufferBlock.size());
    ASSERT_NE(buffer, nullptr);
    query->SetWorkBuffer(buffer);

    const float inside[3] = {0.5f, 0.5f, 0.5f};
    EXPECT_EQ(Visible(*query, inside), (std::vector<int32_t>{1})) << "closed gate";
    gates.SetState(0, true);
    EXPECT_EQ(words[0], 1u);
    // The order follows the cell's entries, 1 before 0, not the object numbers.
    EXPECT_EQ(Visible(*query, inside), (std::vector<int32_t>{1, 0})) << "open gate";
    // The cell's visible volume ends at x = 2. The near box spans 1.5 to 3 and reaches into it;
    // the far box starts at 2.5 and misses it.
    const float near[3] = {1.5f, 0, 0}, nearMax[3] = {3, 1, 1}, far[3] = {2.5f, 0, 0}, farMax[3] = {3, 1, 1};
    EXPECT_TRUE(Occlusion::IsBoxVisible(*buffer, near, nearMax));
    EXPECT_FALSE(Occlusion::IsBoxVisible(*buffer, far, farMax));

    // Outside every cell nothing is known: every object, and no box hidden.
    const float outside[3] = {5, 5, 5};
    // With the gate closed, object 0 can only be reported because the position lies in no cell.
    gates.SetState(0, false);
    EXPECT_EQ(Visible(*query, outside), (std::vector<int32_t>{0, 1}));
    // The same box was hidden a moment ago, so a query from outside must replace what the earlier
    // one left in the buffer.
    EXPECT_TRUE(Occlusion::IsBoxVisible(*buffer, far, farMax));
    // Comes before the scope ends, while the block, the gates, the buffer and the loaded data
    // still exist.
    Occlusion::Query::Destroy(query);
}
} // namespace
