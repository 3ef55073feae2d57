// The review prompt's state file ("velta-review-prompt 1", then the launch count and the times
// of the first launch and the last prompt) as the plug-in reads it when the game asks it first.
// A refused file gives its reason; a file that reads becomes the prompt's file, the prompt
// started on it takes that state, and the state must write a file that reads again to itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Kits/Plugins/ReviewPrompt.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace
{
bool Same(const ReviewPrompt::State& a, const ReviewPrompt::State& b)
{
    return a.launches == b.launches && a.firstLaunch == b.firstLaunch && a.lastPrompt == b.lastPrompt;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::StartOnce();
    const std::string text((const char*)data, size);
    ReviewPrompt::State read;
    std::string error;
    if (!ReadReviewPromptText(text, read, error))
    {
        if (error.empty())
            std::abort();
        return 0;
    }
    // Only files that read go to the prompt itself: it reports a refused one on standard error.
    static const std::string path = FuzzSupport::HomeFolder() + "/review-prompt";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const ReviewPrompt::State state = ReviewPrompt(path).GetState();
    ReviewPrompt::State again;
    if (!Same(state, read) || !ReadReviewPromptText(WriteReviewPromptText(state), again, error) || !Same(again, state))
        std::abort();
    return 0;
}
