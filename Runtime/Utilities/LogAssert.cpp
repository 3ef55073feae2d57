// The central report: console output, the script log callback, and reports raised meanwhile.
#include "Runtime/Utilities/LogAssert.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "Runtime/Threads/Thread.h"

namespace
{
// 1 on a thread while it emits a report; a report raised meanwhile is dropped.
thread_local int t_ReportGuard = 0;
// What the callback asked to run after the report; set while that runs.
thread_local AfterReportAction t_AfterReport = nullptr;
thread_local void* t_AfterReportData = nullptr;
// Kept per thread, so reports from other threads still reach the callback while an action runs on
// this one.
thread_local bool t_SkipCallback = false;

LogCallback g_LogCallback = nullptr;
// While false, only reports raised on the main thread reach the callback.
bool g_LogCallbackAnyThread = false;
LogReportRewriteHook g_RewriteHook = nullptr;
ConsoleSink g_ConsoleSink = nullptr;
bool g_DeviceDetails = true;
LogReportObserver g_ReportObserver = nullptr;

void WriteConsole(const char* text)
{
    if (g_ConsoleSink)
    {
        g_ConsoleSink(text);
        return;
    }
    fputs(text, stdout);
    fflush(stdout);
}

// Prints without touching the heap when the text fits, so reports work while memory is out.
void VPrintConsole(const char* format, va_list args)
{
    char small[4096];
    va_list copy;
    // Formatting uses up a va_list, so the measuring pass takes a copy and leaves args for the
    // second pass further down.
    va_copy(copy, args);
    int n = vsnprintf(small, sizeof(small), format, copy);
    va_end(copy);
    if (n < 0)
        return;
    // n leaves out the terminator: 4095 characters still fit the buffer, 4096 do not.
    if ((size_t)n < sizeof(small))
    {
        WriteConsole(small);
        return;
    }
    // Standard output can format straight into the stream, so the large string below is built only
    // for a sink, which needs the whole text at once.
    if (g_ConsoleSink == nullptr)
    {
        vfprintf(stdout, format, args);
        fflush(stdout);
        return;
    }
    std::string big((size_t)n + 1, '\0');
    vsnprintf(&big[0], big.size(), format, args);
    big.resize((size_t)n);
    g_ConsoleSink(big.c_str());
}
}

// The order of the tests decides when several bits are set. kLogModeScriptException is 0x20104,
// whose 0x100 bit also lies in the error mask 0x2951, so the exception bit has to be tested first.
// kLogModeScriptLog, 0x4400, matches no mask and falls through to a plain log.
LogType LogTypeFromMode(uint32_t mode)
{
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x2951)
        return kLogTypeError;
    if (mode & 0x2)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

void PrintConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrintConsole(format, args);
    va_end(args);
}

void SetConsoleSink(ConsoleSink sink) { g_ConsoleSink = sink; }
ConsoleSink GetConsoleSink() { return g_ConsoleSink; }
void SetConsoleShowsDeviceDetails(bool shown) { g_DeviceDetails = shown; }
bool ConsoleShowsDeviceDetails() { return g_DeviceDetails; }

void RegisterLogCallback(LogCallback callback, bool anyThread)
{
    g_LogCallback = callback;
    g_LogCallbackAnyThread = callback != nullptr && anyThread;
}

namespace
{
void RunWithoutCallback(AfterReportAction action, void* userData)
{
    // The earlier value is put back rather than false, because an action may call
    // RunAfterCurrentReport itself. That inner action runs at once, and its end must not switch
    // the callback on again for the rest of the outer one.
    const bool skipping = t_SkipCallback;
    t_SkipCallback = true;
    action(userData);
    t_SkipCallback = skipping;
}
}

void RunAfterCurrentReport(AfterReportAction action, void* userData)
{
    if (action == nullptr)
        return;
    // A zero guard means this thread is not emitting a report, so there is nothing to wait for.
    if (t_ReportGuard == 0)
    {
        RunWithoutCallback(action, userData);
        return;
    }
    t_AfterReport = action;
    t_AfterReportData = userData;
}

void SetLogReportRewriteHook(LogReportRewriteHook hook) { g_RewriteHook = hook; }

void SetLogReportObserver(LogReportObserver observer) { g_ReportObserver = observer; }

void LogReport(const char* message, int32_t errorNum, const char* file, int32_t line, uint32_t mode, int32_t instanceID, int32_t identifier)
{
    // Null is replaced before the std::string objects below are built from these pointers, which
    // would be undefined for null.
    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";
    if (g_RewriteHook == nullptr)
    {
        LogReportFinal(message, "", "", errorNum, file, line, mode, instanceID, identifier);
        return;
    }
    // These strings must outlive the LogReportFinal call, which receives pointers into them. The
    // hook runs before the guard is raised, so a report made inside it would enter the hook again
    // without end.
    std::string stripped, trace, fileText(file);
    int32_t hookLine = line;
    g_RewriteHook(std::string(message).c_str(), stripped, trace, errorNum, fileText, hookLine, mode, instanceID);
    LogReportFinal(message, stripped.c_str(), trace.c_str(), errorNum, fileText.c_str(), hookLine, mode, instanceID, identifier);
}

void LogReportString(const std::string& message, int32_t errorNum, const char* file, int32_t line, uint32_t mode, int32_t instanceID, int32_t identifier)
{
    LogReport(message.c_str(), errorNum, file, line, mode, instanceID, identifier);
}

void LogReportFinal(const char* message, const char* strippedStackTrace, const char* stackTrace, int32_t errorNum,
                    const char* file, int32_t line, uint32_t mode, int32_t instanceID, int32_t identifier)
{
    // The guard belongs to the thread, so a report raised by the observer or the callback ends
    // here, while other threads go on emitting theirs.
    if (t_ReportGuard == 1)
        return;
    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";
    LogType type = LogTypeFromMode(mode);
    t_ReportGuard = 1;

    if (LogReportObserver observer = g_ReportObserver)
        observer(message, mode, file, line);

    // The pointer is read once, so the test and the call use the same function even if the
    // registration changes in between.
    LogCallback callback = g_LogCallback;
    if (callback != nullptr && !t_SkipCallback && (g_LogCallbackAnyThread || Thread::CurrentThreadIsMainThread()))
        callback(message, strippedStackTrace ? strippedStackTrace : "", type);

    // The console text is the message, then a line break and the stack trace when there is one.
    // It is passed as an argument, never as a format.
    bool hasTrace = stackTrace != nullptr;
    // A null trace and a message without a line break select the one-line form. An empty trace
    // still counts as present.
    bool lineBreak = hasTrace || strchr(message, '\n') != nullptr;
    const char* sep = hasTrace ? "\n" : "";
    const char* trace = hasTrace ? stackTrace : "";
    // Widened to match the %li conversions below.
    long ln = line;
    if (errorNum == 0)
    {
        if (lineBreak)
            PrintConsole("%s%s%s \n(Filename: %s Line: %li)\n\n", message, sep, trace, file, ln);
        else
            PrintConsole("%s (Filename: %s Line: %li)\n", message, file, ln);
    }
    else
    {
        if (lineBreak)
            PrintConsole("%s%s%s \n(Error: %li Filename: %s Line: %li)\n\n", message, sep, trace, (long)errorNum, file, ln);
        else
            PrintConsole("%s (Error: %li Filename: %s Line: %li)\n", message, (long)errorNum, file, ln);
    }
    // Lowered before the deferred action starts, otherwise the reports that action makes would be
    // dropped.
    t_ReportGuard = 0;

    if (AfterReportAction after = t_AfterReport)
    {
        // The slot is emptied before the action runs. A report made by the action passes through
        // here too and would otherwise find the same action and start it again.
        t_AfterReport = nullptr;
        RunWithoutCallback(after, t_AfterReportData);
    }
}
