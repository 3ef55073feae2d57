#pragma once
// The central report. Every error, warning, assertion and message of the engine goes through
// LogReport: it is printed to the console with the reporting file and line and handed to the
// script log callback when one is registered. Reports never stop the process.
#include <cstdint>
#include <string>

enum LogMode : uint32_t
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeWarning = 0x200,
    kLogModeFatal = 0x8011,          // faults the engine cannot mend; still not fatal to the process
    kLogModeScriptException = 0x20104,
    kLogModeScriptLog = 0x4400,
    kLogModeScriptWarning = 0x4200,
    kLogModeScriptError = 0x4100
};

enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4
};

LogType LogTypeFromMode(uint32_t mode);

void LogReport(const char* message, int32_t errorNum, const char* file, int32_t line, uint32_t mode, int32_t instanceID, int32_t identifier = 0);
void LogReportString(const std::string& message, int32_t errorNum, const char* file, int32_t line, uint32_t mode, int32_t instanceID, int32_t identifier = 0);
// The emitting step; a null stack trace means none.
void LogReportFinal(const char* message, const char* strippedStackTrace, const char* stackTrace, int32_t errorNum,
                    const char* file, int32_t line, uint32_t mode, int32_t instanceID, int32_t identifier = 0);

typedef void (*LogCallback)(const char* message, const char* strippedStackTrace, LogType type);
void RegisterLogCallback(LogCallback callback, bool anyThread);

// For the log callback, whose own reports the re-entrance guard drops: the action runs on the
// same thread once the current report has been emitted, and the reports it makes skip the
// callback (a callback that failed would fail again). One action per report, the last asked
// for; outside a report it runs at once, under the same rule.
typedef void (*AfterReportAction)(void* userData);
void RunAfterCurrentReport(AfterReportAction action, void* userData);

// May fill the stack traces and correct file and line; it must not report itself.
typedef void (*LogReportRewriteHook)(const char* message, std::string& strippedStackTrace, std::string& stackTrace,
                                     int32_t errorNum, std::string& file, int32_t& line, uint32_t mode, int32_t instanceID);
void SetLogReportRewriteHook(LogReportRewriteHook hook);

// Sees every report that is emitted, on the reporting thread, before the callback and the
// console; test programs check with it that nothing unexpected was reported. It must not report.
typedef void (*LogReportObserver)(const char* message, uint32_t mode, const char* file, int32_t line);
void SetLogReportObserver(LogReportObserver observer);

// printf onto standard output, flushed.
void PrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where console output goes; tests capture it. Null restores standard output.
typedef void (*ConsoleSink)(const char* text);
void SetConsoleSink(ConsoleSink sink);
ConsoleSink GetConsoleSink();

// Whether the console gets the device's details: the GL strings and extension list, the script
// runtime's version notice. On unless a program turns it off; the player and the data tool do,
// unless --verbose asks for them.
void SetConsoleShowsDeviceDetails(bool shown);
bool ConsoleShowsDeviceDetails();

#define VELTA_REPORT(msg, mode, instanceID) LogReportString(std::string(msg), 0, __FILE__, __LINE__, (mode), (instanceID))
#define ErrorString(msg) VELTA_REPORT(msg, kLogModeError, 0)
#define ErrorStringObject(msg, instanceID) VELTA_REPORT(msg, kLogModeError, instanceID)
#define WarningString(msg) VELTA_REPORT(msg, kLogModeWarning, 0)
#define WarningStringObject(msg, instanceID) VELTA_REPORT(msg, kLogModeWarning, instanceID)
#define LogString(msg) VELTA_REPORT(msg, kLogModeLog, 0)
#define AssertString(msg) VELTA_REPORT(msg, kLogModeAssert, 0)
#define FatalErrorString(msg) VELTA_REPORT(msg, kLogModeFatal, 0)
#define AssertIf(cond) do { if (cond) AssertString("Assertion failed: " #cond); } while (0)
