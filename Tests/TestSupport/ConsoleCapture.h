/*
 * Routes the console sink into one static string shared by all instances, so only one capture may
 * live at a time: constructing another empties the text, and destroying either removes the sink.
 */
#pragma once
// Collects everything printed to the console while it lives.
#include <mutex>
#include <string>
#include "Runtime/Utilities/LogAssert.h"

class ConsoleCapture
{
public:
    ConsoleCapture() { Text().clear(); SetConsoleSink(&Sink); }
    ~ConsoleCapture() { SetConsoleSink(nullptr); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string str() const { std::lock_guard<std::mutex> lock(Lock()); return Text(); }
    void clear() { std::lock_guard<std::mutex> lock(Lock()); Text().clear(); }
    std::string Get() const { return str(); }
    void Clear() { clear(); }
    // How many times what was printed.
    int Count(const std::string& what) const
    {
        const std::string text = str();
        int count = 0;
        // Moving on by one character counts overlapping matches too: "aa" is found twice in "aaa".
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            count++;
        return count;
    }

private:
    static std::string& Text() { static std::string text; return text; }
    static std::mutex& Lock() { static std::mutex m; return m; }
    // Printing may come from several threads, so the append takes the same lock as the readers.
    static void Sink(const char* text) { std::lock_guard<std::mutex> lock(Lock()); Text() += text; }
};
