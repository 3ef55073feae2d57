// The README's chapter on making a game, taken at its word: its files are written from its text,
// its commands run as it gives them (from the checkout's root, where build/ is the build), and
// the lines it says the run prints are held to what the run printed.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"

namespace
{
const char* const kChapterTitle = "## Making a game of your own";

std::string ReadChapter()
{
    std::ifstream in(std::string(VELTA_SOURCE_ROOT) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const size_t start = readme.find(std::string(kChapterTitle) + "\n");
    if (start == std::string::npos)
        return std::string();
    const size_t end = readme.find("\n## ", start + 1);
    return readme.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The indented block after line `from`: its lines without the indent, blank lines inside kept.
std::vector<std::string> BlockAfter(const std::vector<std::string>& lines, size_t from)
{
    size_t i = from + 1;
    while (i < lines.size() && lines[i].compare(0, 4, "    ") != 0)
        i++;
    std::vector<std::string> block;
    for (; i < lines.size() && (lines[i].compare(0, 4, "    ") == 0 || lines[i].empty()); i++)
        block.push_back(lines[i].empty() ? std::string() : lines[i].substr(4));
    while (!block.empty() && block.back().empty())
        block.pop_back();
    return block;
}

// The block after the first line that starts with `lead`.
std::vector<std::string> BlockAfterLine(const std::vector<std::string>& lines, const std::string& lead)
{
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].compare(0, lead.size(), lead) == 0)
            return BlockAfter(lines, i);
    return {};
}

// The chapter's files, written below folder as its text gives them; their number.
int WriteChapterFiles(const std::vector<std::string>& chapter, const std::string& folder)
{
    int files = 0;
    for (size_t i = 0; i < chapter.size(); i++)
    {
        const std::string& line = chapter[i];
        if (line.compare(0, 6, "File `") != 0)
            continue;
        const std::string path = line.substr(6, line.find('`', 6) - 6);
        const std::filesystem::path target = std::filesystem::path(folder) / path;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream out(target);
        for (const std::string& text : BlockAfter(chapter, i))
            out << text << "\n";
        files++;
    }
    return files;
}

bool HasLine(const std::string& output, const std::string& line)
{
    for (const std::string& printed : Lines(output))
        if (printed == line)
            return true;
    return false;
}
}

TEST(ReadmeGame, TheChaptersExampleBuildsAndPlaysAsItSays)
{
    const std::vector<std::string> chapter = Lines(ReadChapter());
    ASSERT_FALSE(chapter.empty()) << "README.md has no chapter \"" << kChapterTitle << "\"";
    TemporaryFolder folder;
    EXPECT_EQ(5, WriteChapterFiles(chapter, folder.Path()));

    const std::vector<std::string> commands = BlockAfterLine(chapter, "Build it and play it headless");
    ASSERT_EQ(2u, commands.size());
    const std::string dataTool = "build/VeltaData ", player = "build/VeltaPlayer ";
    ASSERT_EQ(0u, commands[0].find(dataTool)) << commands[0];
    ASSERT_EQ(0u, commands[1].find(player)) << commands[1];
    // The commands run from the folder through the shell, as a reader would type them (the
    // paths put in hold no blanks or quotes: a temporary folder and the build's).
    const std::string here = "cd " + folder.Path() + " && ";
    const PlayerProcessResult build =
        RunPlayerProcess("/bin/sh", "-c " + QuoteArgument(here + VELTA_DATA_EXECUTABLE + " " + commands[0].substr(dataTool.size())));
    ASSERT_EQ(0, build.status) << commands[0] << "\n" << build.output;
    // Nothing of the run is looked at but its lines: it runs without drawing, in a home of its own.
    const PlayerProcessResult run =
        RunPlayerProcess("/bin/sh",
                         "-c " + QuoteArgument(here + VELTA_PLAYER_PATH + " " + commands[1].substr(player.size()) +
                                               " --backend nogfx --home " + folder.Path() + "/home"),
                         kPlayerProcessEnvironment);
    EXPECT_EQ(0, run.status) << commands[1] << "\n" << run.output;
    const std::vector<std::string> printed = BlockAfterLine(chapter, "The run prints");
    EXPECT_EQ(3u, printed.size());
    for (const std::string& line : printed)
        EXPECT_TRUE(HasLine(run.output, line)) << line << "\n" << run.output;
    // A quiet build and run: no device details, no notice of the script runtime's version, no
    // shader the content does not use.
    // A script's log line names the script's file and line.
    EXPECT_NE(run.output.find("/MyGame/Scripts/Roll/Roller.cs Line: 13)"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("DebugBindings"), std::string::npos) << run.output;
    for (const PlayerProcessResult* quiet : {&build, &run})
        for (const char* noise : {"Renderer: ", "GL_OES_", "requested runtime version", "Unsupported: "})
            EXPECT_EQ(quiet->output.find(noise), std::string::npos) << noise << "\n" << quiet->output;
}

// --fail-on-errors: the chapter's game with a script that throws in Start ends with status 3 and
// says why; without the option the same run ends with 0, as before.
TEST(ReadmeGame, FailOnErrorsEndsARunThatReportedAScriptExceptionWithStatus3)
{
    const std::vector<std::string> chapter = Lines(ReadChapter());
    TemporaryFolder folder;
    ASSERT_EQ(5, WriteChapterFiles(chapter, folder.Path()));
    const std::string script = folder.Path() + "/MyGame/Scripts/Roll/Roller.cs";
    std::ifstream in(script);
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    const std::string start = "void Start()\n    {\n";
    const size_t at = source.find(start);
    ASSERT_NE(at, std::string::npos) << source;
    source.insert(at + start.size(), "        if (speed > 0) throw new System.InvalidOperationException(\"no coins today\");\n");
    std::ofstream(script) << source;
    const std::string data = folder.Path() + "/MyGame/Build/Data";
    const PlayerProcessResult build =
        RunPlayerProcess(VELTA_DATA_EXECUTABLE, "build --content " + QuoteArgument(folder.Path() + "/MyGame") + " " + QuoteArgument(data));
    ASSERT_EQ(0, build.status) << build.output;
    const std::string run = "--data " + QuoteArgument(data) + " --frames 5 --home " + QuoteArgument(folder.Path() + "/home");
    const PlayerProcessResult plain = RunPlayerProcess(VELTA_PLAYER_PATH, run);
    EXPECT_EQ(0, plain.status) << plain.output;
    EXPECT_NE(plain.output.find("InvalidOperationException: no coins today"), std::string::npos) << plain.output;
    const PlayerProcessResult strict = RunPlayerProcess(VELTA_PLAYER_PATH, run + " --fail-on-errors");
    EXPECT_EQ(3, strict.status) << strict.output;
    EXPECT_NE(strict.output.find("1 script exception, error or assertion reported: the run ends with status 3 (--fail-on-errors)"),
              std::string::npos)
        << strict.output;
}
