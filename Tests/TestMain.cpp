#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <gtest/gtest.h>
#include <unistd.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/TestSupport/ExpectedReports.h"

#if defined(__SANITIZE_ADDRESS__)
// Out-of-memory paths are tested with impossible sizes; they must fail, not abort.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
// Mesa's software rasterizer and the window system's D-Bus client keep allocations until exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libdbus-1.so\nleak:libEGL_mesa.so\n"
           // The script runtime keeps its metadata until exit; web streams keep a small pool of
           // download chunks for the life of the process.
           "leak:libmonosgen-2.0.so\nleak:VeltaWebStream::AcquireChunk\n"
           // The sound-file library's Ogg reader loses its stream state when a cut file fails
           // to open, though the decoder closes every file it opened.
           "leak:vorbis_info_init\n";
}
// Mesa unloads its driver when the display goes; the leak check at exit could then not tell
// which library the driver's frames belong to, and the suppressions above could not match.
extern "C" int dlclose(void*) { return 0; }
#endif

// The tests' main thread is set up like the engine's: it is the main thread and owns a
// temporary allocator of 0x40000 bytes. A test fails on any error or warning report it did not
// declare with ExpectReport (Tests/TestSupport/ExpectedReports.h).
int main(int argc, char** argv)
{
    // Mesa's software rasterizer draws on the calling thread: results do not depend on thread
    // timing, and no rasterizer thread is still running when the leak check stops the process
    // at exit (the check's tracer crashed on one). Children the tests start inherit it.
    setenv("LP_NUM_THREADS", "0", 0);
    // The shader cache writes from a queue thread of its own, which the tracer met as well.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // The player keeps its preferences (the stored quality level among them) below the data
    // home. Each test program, and every player it starts, gets a fresh one of its own, so no
    // earlier run, test or game session on this machine changes what a test sees. A test's own
    // child that runs this program again (a death test, a run with its own environment) keeps its
    // parent's, which the parent removes.
    const char* inherited = std::getenv("XDG_DATA_HOME");
    const bool parentsHome = inherited != nullptr && std::filesystem::path(inherited).filename().string().rfind("velta-test-home-", 0) == 0 &&
                             std::filesystem::is_directory(inherited);
    if (!parentsHome)
    {
        std::string dataHome = std::filesystem::temp_directory_path().string() + "/velta-test-home-XXXXXX";
        if (mkdtemp(dataHome.data()) == nullptr)
        {
            perror("velta tests: no data home");
            return 1;
        }
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        // A test that ends the process itself (exit from the code under test) removes it too; a
        // forked child (a death test's) leaves it to its parent.
        static std::string s_DataHome = dataHome;
        static const pid_t s_Owner = getpid();
        std::atexit([] {
            std::error_code ignored;
            if (getpid() == s_Owner)
                std::filesystem::remove_all(s_DataHome, ignored);
        });
    }
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();
    ::testing::InitGoogleTest(&argc, argv);
    VeltaTest::InstallReportListener();
    int result = RUN_ALL_TESTS();
    MemoryManager::ThreadCleanup();
    return result;
}
