#pragma once
// The shared script runtime of the script-runtime tests, and their report capture.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoTypes.h"
#include "Tests/TestSupport/ConsoleCapture.h"

// The runtime starts once per test process (it cannot restart). These are the tables the
// tests load the engine assembly and the test scripts into.
MonoRuntimeTables& TestTables();
// What the console showed while the runtime started.
const std::string& RuntimeStartConsole();
std::string MonoTestDataFolder();

MonoClass* TestScriptClass(const char* name);
MonoMethod* TestMethod(const char* className, const char* methodName);
MonoObject* NewTestObject(const char* className);

// Every report made while it lives: LogReport reports with their mode and context, exception
// reports with their log type and processed trace, and the console text.
class ReportCapture
{
public:
    struct Report
    {
        std::string message;
        uint32_t mode;
        int32_t instanceID;
    };
    struct Logged
    {
        std::string message;
        std::string strippedTrace;
        int type;
    };

    ReportCapture();
    ~ReportCapture();

    std::vector<Report> reports;
    std::vector<Logged> logged;
    ConsoleCapture console;

    bool HasReport(const std::string& message) const;
    const Report* Find(const std::string& message) const;
};
