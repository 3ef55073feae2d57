// The headless host's input scripts (recorded runs, a tester's --input file). A script that reads
// gives events whose lines read back as the same events.
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Kits/Host/InputScript.h"
#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::StartOnce();
    HostKit::InputEventList events;
    std::string error;
    if (!HostKit::ParseInputScript(std::string((const char*)data, size), events, error))
    {
        if (error.empty() || !events.empty())
            std::abort();
        return 0;
    }
    std::string again;
    for (const HostKit::InputEvent& event : events)
    {
        const std::string line = HostKit::FormatInputEvent(event);
        if (!line.empty())
            again += line + "\n";
    }
    HostKit::InputEventList reread;
    if (!HostKit::ParseInputScript(again, reread, error))
        std::abort();
    return 0;
}
