#pragma once
#include <mutex>
#include <string>
#include "Runtime/Utilities/LogAssert.h"

// Collects everything printed to the console while it lives.
class ConsoleCapture
{
public:
    ConsoleCapture() { Text().clear(); SetConsoleSink(&Sink); }
    ~ConsoleCapture() { SetConsoleSink(nullptr); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string str() const { std::lock_guard<std::mutex> lock(Lock()); return Text(); }
    void clear() { std::lock_guard<std::mutex> lock(Lock()); Text().clear(); }

private:
    static std::string& Text() { static std::string text; return text; }
    static std::mutex& Lock() { static std::mutex m; return m; }
    static void Sink(const char* text) { std::lock_guard<std::mutex> lock(Lock()); Text() += text; }
};
