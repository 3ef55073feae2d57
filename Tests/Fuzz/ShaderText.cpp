// Shader text as the content build and the player's shader loading hand it to the Tinctor parser,
// held to what the parser's seeded fuzz test holds it to (Tests/External/tinctor/ParseOutcome.h).
#include <cstdint>
#include <cstdlib>
#include "Tests/External/tinctor/ParseOutcome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the renderer the text is parsed for.
    if (size == 0)
        return 0;
    if (!CheckParseOutcome((const char*)data + 1, size - 1, data[0] % 11).empty())
        std::abort();
    return 0;
}
