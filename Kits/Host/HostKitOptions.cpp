// The host's command-line options and the table of known devices.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "Kits/Host/HostKitLocal.h"

namespace HostKit
{
namespace
{
struct ModelEntry
{
    const char* name;
    // When set, name only has to begin the model string; otherwise the two must be equal.
    bool prefix;
    // Screen size in pixels, the long side first in every row.
    int32_t width, height;
    float scale;
};
const ModelEntry kModels[] = {
    {"iPhone1,1", false, 480, 320, 1.0f}, {"iPhone1,2", false, 480, 320, 1.0f}, {"iPhone2,1", false, 480, 320, 1.0f},
    {"iPhone3,1", false, 960, 640, 2.0f}, {"iPhone3,2", false, 960, 640, 2.0f}, {"iPhone3,3", false, 960, 640, 2.0f},
    {"iPhone4,1", false, 960, 640, 2.0f}, {"iPod1,1", false, 480, 320, 1.0f},   {"iPod2,1", false, 480, 320, 1.0f},
    {"iPod3,1", false, 480, 320, 1.0f},   {"iPod4,1", false, 960, 640, 2.0f},   {"iPad1,1", false, 1024, 768, 1.0f},
    {"iPad2,", true, 1024, 768, 1.0f},    {"iPad3,", true, 2048, 1536, 2.0f},
};

// What the options say before the device facts are settled: --size and --device apply once all
// arguments are read, so that their order does not matter.
struct ParsedOptions
{
    // The caller's object, written to as each argument is read, so a failed parse can leave it
    // partly changed.
    Options& options;
    bool sizeSet = false;
    // Meaningful only once sizeSet is true, as sscanf may store a number from a value that is then
    // refused.
    int32_t width = 0, height = 0;
    std::string model;
};

// One host option and how its value is read; false with the reason on a bad value.
struct OptionRule
{
    const char* name;
    // The lambdas in the table capture nothing, so they convert to plain function pointers; all
    // they change goes through `parsed` and `error`.
    bool (*read)(const std::string& value, ParsedOptions& parsed, std::string& error);
};

// A present number: digits only, 1 to 2^32 - 1.
bool ReadPresentNumber(const std::string& text, uint32_t& number)
{
    // Ten digits are enough for 4294967295 and keep the 64-bit sum from overflowing. Leading zeros
    // count towards the length.
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    // The length check alone lets 9999999999 through; it is refused here, as is 0.
    if (value < 1 || value > 0xffffffffull)
        return false;
    number = static_cast<uint32_t>(value);
    return true;
}

// "4,40,100-120": present numbers and ranges, first to last, each item non-empty.
bool ReadPresentList(const std::string& value, KitVector<PresentRange>& ranges)
{
    // A repeated option replaces the earlier list instead of adding to it. After a failure the
    // items read before the bad one remain.
    ranges.clear();
    size_t start = 0;
    while (true)
    {
        const size_t comma = value.find(',', start);
        const std::string item = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t dash = item.find('-');
        PresentRange range;
        // Without a dash, substr takes the whole item. An empty item, as after the last comma of
        // "4,", fails here because ReadPresentNumber refuses empty text.
        if (!ReadPresentNumber(item.substr(0, dash), range.first))
            return false;
        range.last = range.first;
        // A single number becomes a range of one, so 40 is stored as 40 to 40. "7-" and "9-3" are
        // refused, and so is "1-2-3", because its second part "2-3" is not all digits.
        if (dash != std::string::npos && (!ReadPresentNumber(item.substr(dash + 1), range.last) || range.last < range.first))
            return false;
        ranges.push_back(range);
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

// Every option takes exactly one value, the argument after its name. Since each reader overwrites
// what it sets, the last of several equal options wins.
const OptionRule kOptionRules[] = {
    {"--backend",
     [](const std::string& value, ParsedOptions& parsed, std::string& error) {
         if (value == "headless")
             parsed.options.backend = BackendKind::kHeadless;
         else if (value == "window")
             parsed.options.backend = BackendKind::kWindow;
         else if (value == "nogfx")
             parsed.options.backend = BackendKind::kNoGfx;
         else
         {
             error = "--backend must be headless, window or nogfx, not '" + value + "'";
             return false;
         }
         return true;
     }},
    {"--frames",
     [](const std::string& value, ParsedOptions& parsed, std::string& error) {
         char* end = nullptr;
         // strtoull sets errno on overflow but does not clear it on success, so an old error would
         // otherwise be taken for this one.
         errno = 0;
         const unsigned long long frames = strtoull(value.c_str(), &end, 10);
         // strtoull accepts a leading minus and wraps the result, hence the test of the first
         // character. 0 is accepted and means no limit in StopAtFrameLimit.
         if (value.empty() || value[0] == '-' || *end != '\0' || errno != 0 || frames > 0xffffffffull)
         {
             error = "--frames needs a number of frames, not '" + value + "'";
             return false;
         }
         parsed.options.frames = static_cast<uint32_t>(frames);
         return true;
     }},
    {"--input",
     [](const std::string& value, ParsedOptions& parsed, std::string&) {
         parsed.options.inputPath = value;
         return true;
     }},
    {"--clock",
     [](const std::string& value, ParsedOptions& parsed, std::string& error) {
         if (value != "virtual" && value != "real")
         {
             error = "--clock must be virtual or real, not '" + value + "'";
             return false;
         }
         parsed.options.clockSet = true;
         parsed.options.clock = value == "virtual" ? ClockMode::kVirtual : ClockMode::kReal;
         return true;
     }},
    {"--size",
     [](const std::string& value, ParsedOptions& parsed, std::string& error) {
         int consumed = 0;
         // %n stores how many characters were read and does not count towards the result of 2. It
         // catches trailing text: "800x600px" reads 7 of 9 characters and is refused.
         if (sscanf(value.c_str(), "%dx%d%n", &parsed.width, &parsed.height, &consumed) != 2 ||
             consumed != static_cast<int>(value.size()) || parsed.width < 1 || parsed.height < 1 || parsed.width > 16384 ||
             parsed.height > 16384)
         {
             error = "--size needs WIDTHxHEIGHT in pixels (1 to 16384), not '" + value + "'";
             return false;
         }
         parsed.sizeSet = true;
         return true;
     }},
    {"--device",
     [](const std::string& value, ParsedOptions& parsed, std::string& error) {
         if (value.empty())
         {
             error = "--device needs a model name";
             return false;
         }
         // Only remembered here; ParseOptions looks it up after the last argument.
         parsed.model = value;
         return true;
     }},
    {"--capture",
     [](const std::string& value, ParsedOptions& parsed, std::string&) {
         parsed.options.capturePath = value;
         return true;
     }},
    {"--capture-frames",
     [](const std::string& value, ParsedOptions& parsed, std::string& error) {
         if (!ReadPresentList(value, parsed.options.captureFrames))
         {
             error = "--capture-frames needs present numbers and ranges such as 4,40,100-120, not '" + value + "'";
             return false;
         }
         return true;
     }},
    {"--record",
     [](const std::string& value, ParsedOptions& parsed, std::string& error) {
         if (value.empty())
         {
             error = "--record needs a file name";
             return false;
         }
         parsed.options.recordPath = value;
         return true;
     }},
};

// Names must match in full, so "--frames=10" is not found and counts as an unknown argument.
const OptionRule* FindOptionRule(const std::string& name)
{
    for (const OptionRule& rule : kOptionRules)
        if (name == rule.name)
            return &rule;
    return nullptr;
}
}

// Fills the facts from the first matching row; on false they are left untouched.
bool DeviceFactsForModel(const std::string& model, DeviceFacts& facts)
{
    for (const ModelEntry& entry : kModels)
    {
        // "iPad3,4" begins with "iPad3," and gets 2048 by 1536 at scale 2, while "iPhone3,10"
        // matches no row because the iPhone rows need equality.
        const bool match = entry.prefix ? model.compare(0, strlen(entry.name), entry.name) == 0 : model == entry.name;
        if (match)
        {
            // The full name as given, not the table's prefix.
            facts.model = model;
            facts.pixelWidth = entry.width;
            facts.pixelHeight = entry.height;
            facts.scale = entry.scale;
            return true;
        }
    }
    return false;
}

// Reads the arguments after argv[0] in name and value pairs. An unknown argument goes to `others`,
// or is skipped if that is null, and so does its value, since nothing tells that the two belong
// together.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error, KitVector<std::string>* others)
{
    ParsedOptions parsed{options};
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        const OptionRule* rule = FindOptionRule(name);
        if (rule == nullptr)
        {
            if (others)
                others->push_back(name);
            continue;
        }
        // Whatever follows is taken as the value, even another option's name: "--input --size"
        // sets the input path to "--size".
        if (i + 1 >= argc)
        {
            error = name + " needs a value";
            return false;
        }
        if (!rule->read(argv[++i], parsed, error))
            return false;
    }
    // Checked after the loop, so --capture may come before or after --capture-frames.
    if (!options.captureFrames.empty() && options.capturePath.empty())
    {
        error = "--capture-frames needs --capture DIR";
        return false;
    }
    if (!parsed.model.empty() && !DeviceFactsForModel(parsed.model, options.device))
        options.device.model = parsed.model;   // an unknown machine keeps the default screen
    // Applied after the model so that an explicit size wins: iPad1,1 with 800x600 keeps its name
    // and scale 1 but gets the 800 by 600 screen.
    if (parsed.sizeSet)
    {
        options.device.pixelWidth = parsed.width;
        options.device.pixelHeight = parsed.height;
    }
    return true;
}
}
