// The service simulators' state files (cloud store, game services, music library) as each reads
// its file when it starts; the first byte picks the file. A state that reads must write a file
// that reads again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Kits/Services/CloudStoreKit.h"
#include "Kits/Services/GameServicesKit.h"
#include "Kits/Services/MusicLibraryKit.h"

namespace
{
template<class State> void ReadAndRewrite(bool (*read)(const std::string&, State&, std::string&), std::string (*write)(const State&),
                                          const std::string& text)
{
    State state;
    std::string error;
    if (!read(text, state, error))
    {
        if (error.empty())
            std::abort();
        return;
    }
    State again;
    if (!read(write(state), again, error))
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text((const char*)data + 1, size - 1);
    switch (data[0] % 3)
    {
    case 0: ReadAndRewrite(CloudStoreKit::ReadStateText, CloudStoreKit::WriteStateText, text); break;
    case 1: ReadAndRewrite(GameServicesKit::ReadStateText, GameServicesKit::WriteStateText, text); break;
    default: ReadAndRewrite(MusicLibraryKit::ReadStateText, MusicLibraryKit::WriteStateText, text); break;
    }
    return 0;
}
