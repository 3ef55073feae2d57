#pragma once
// What the effects' script-runtime tests share: the game's literal texts, counting reports, and
// the checks on a graphics request log.
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

// GameLiterals' text of that name, read through the fixture ShadowWaterCheck.
inline std::string Literal(const char* name)
{
    void* arguments[] = {mono_string_new(mono_domain_get(), name)};
    const std::string failure = RunManagedMethod("ShadowWaterCheck", "Literal", arguments);
    MonoObject* text = LastManagedResult();
    if (!failure.empty() || text == nullptr)
    {
        ADD_FAILURE() << "GameLiterals has no text " << name << " " << failure;
        return std::string();
    }
    return ScriptingStringToCpp(reinterpret_cast<MonoString*>(text));
}

inline int ReportsWith(const ScriptingReportCapture& capture, const std::string& text)
{
    return (int)std::count_if(capture.reports.begin(), capture.reports.end(),
                              [&](const ScriptingReportCapture::Report& report) { return report.message.find(text) != std::string::npos; });
}

// Every temporary taken is given back, once, after it was taken.
inline void ExpectEveryTemporaryReleased(const std::vector<std::string>& lines)
{
    std::map<std::string, int> open;
    for (const std::string& line : lines)
    {
        if (line.rfind("take ", 0) == 0)
            ++open[line.substr(5, line.find(' ', 5) - 5)];
        else if (line.rfind("release ", 0) == 0)
            EXPECT_EQ(1, open[line.substr(8)]--) << "released without a take: " << line;
    }
    for (const auto& [label, count] : open)
        EXPECT_EQ(0, count) << label << " is not released";
}

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}
