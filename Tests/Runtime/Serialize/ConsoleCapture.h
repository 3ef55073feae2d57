#pragma once
#include <string>
#include "Runtime/Utilities/LogAssert.h"

// Collects what the central report prints while it is alive.
class ConsoleCapture
{
public:
    ConsoleCapture() { Text().clear(); SetConsoleSink(&ConsoleCapture::Sink); }
    ~ConsoleCapture() { SetConsoleSink(nullptr); }
    const std::string& Get() const { return Text(); }
    void Clear() { Text().clear(); }
    int Count(const std::string& what) const
    {
        int count = 0;
        for (size_t at = Text().find(what); at != std::string::npos; at = Text().find(what, at + 1))
            count++;
        return count;
    }

private:
    static std::string& Text() { static std::string text; return text; }
    static void Sink(const char* text) { Text() += text; }
};

inline const char* kOutOfBoundsText = "is corrupted! Remove it and launch velta again!\n[Position out of bounds!]";
