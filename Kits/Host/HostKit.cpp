// The host kit's start and shut-down. Start checks everything that can fail (input script,
// capture folder, backend) before it touches the state, so a failed start leaves the host
// stopped; Shutdown hands the GL contexts back while the backend still runs, then one
// assignment stops the backend and forgets the rest.
#include "Kits/Host/HostKit.h"
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include "Kits/Host/HostKitLocal.h"
#include "Runtime/Utilities/LogAssert.h"

namespace HostKit
{
namespace
{
// Checks the options, starts the chosen backend and keeps everything that lives as long as the
// host in one state object reached through G(). Start gathers the script, the recording and the
// backend in locals and moves them into the state only after the last step that can fail. Shutdown
// empties that state, after which the accessors at the end read default options. The folder
// helpers serve the capture check: they create each missing level of the path, then prove by a
// trial file that it can be written.
bool MakeFolders(const std::string& path, std::string& reason)
{
    std::string partial;
    size_t position = 0;
    // Each turn makes one longer prefix: "/a/b" gives "" (skipped), "/a", then "/a/b", and
    // position 5 ends the loop.
    while (position <= path.size())
    {
        size_t slash = path.find('/', position);
        if (slash == std::string::npos)
            slash = path.size();
        partial = path.substr(0, slash);
        position = slash + 1;
        if (partial.empty())
            continue;
        // EEXIST also comes back when a plain file has that name, so the stat after the loop
        // decides whether the full path is a folder.
        if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
        {
            reason = strerror(errno);
            return false;
        }
    }
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        reason = "not a folder";
        return false;
    }
    return true;
}

bool CheckCaptureFolder(const std::string& path, std::string& reason)
{
    if (!MakeFolders(path, reason))
        return false;
    char probe[64];
    // The process id keeps two hosts that share a folder from using the same probe file.
    snprintf(probe, sizeof(probe), "/.capture-probe-%d", static_cast<int>(getpid()));
    const std::string probePath = path + probe;
    FILE* file = fopen(probePath.c_str(), "wb");
    if (file == nullptr)
    {
        reason = strerror(errno);
        return false;
    }
    const bool written = fputc('x', file) != EOF;
    // The byte may sit in the stream's buffer until fclose, so a full disk can show up only here.
    const bool closed = fclose(file) == 0;
    remove(probePath.c_str());
    if (!written || !closed)
    {
        reason = "cannot write files there";
        return false;
    }
    return true;
}
}

KitState& G()
{
    // Held by pointer and never deleted, so no destructor runs at process exit and the reference
    // stays valid throughout.
    static KitState* state = VELTA_NEW(KitState, kMemDefault)();
    return *state;
}

// The text is logged in every case; error may be null when the caller doesn't want it.
void ReportError(const std::string& text, std::string* error)
{
    ErrorString(text);
    if (error)
        *error = text;
}

void BackendDeleter::operator()(HostBackendImpl* backend) const
{
    backend->Stop();
    DestroyBackend(backend);
}

void DestroyBackend(HostBackendImpl* backend) { VELTA_DELETE(backend, kMemDefault); }

bool Start(const Options& options, std::string* error)
{
    KitState& g = G();
    if (g.started)
    {
        ReportError("The host is already started", error);
        return false;
    }
    InputEventList script;
    if (!options.inputPath.empty())
    {
        if (options.backend == BackendKind::kWindow)
        {
            ReportError("--input is for the headless and nogfx backends; the window takes its input from the user", error);
            return false;
        }
        std::string reason;
        if (!LoadInputScript(options.inputPath, script, reason))
        {
            ReportError("Bad input script " + reason, error);
            return false;
        }
    }
    if (!options.capturePath.empty())
    {
        std::string reason;
        if (options.backend == BackendKind::kNoGfx)
        {
            ReportError("--capture needs a backend with graphics", error);
            return false;
        }
        if (!CheckCaptureFolder(options.capturePath, reason))
        {
            ReportError("Capture folder " + options.capturePath + " cannot be written: " + reason, error);
            return false;
        }
    }
    // Owned from the moment it opens, so the file is closed if the backend then fails to start.
    std::unique_ptr<FILE, FileCloser> record;
    if (!options.recordPath.empty())
    {
        if (options.backend != BackendKind::kWindow)
        {
            ReportError("--record is for the window backend: the others take their input from a script", error);
            return false;
        }
        record.reset(fopen(options.recordPath.c_str(), "w"));
        if (record == nullptr)
        {
            ReportError("The input recording " + options.recordPath + " cannot be written: " + strerror(errno), error);
            return false;
        }
        fprintf(record.get(), "# Recorded in the window backend; play it with --input.\n");
    }
    HostBackendImpl* backend =
        options.backend == BackendKind::kWindow ? CreateWindowBackend() : CreateHeadlessBackend(options.backend == BackendKind::kHeadless);
    std::string reason;
    if (!backend->Start(options, reason))
    {
        // Deleted without Stop, unlike through BackendDeleter, so a backend's Start must undo its
        // own partial work before returning false.
        DestroyBackend(backend);
        ReportError(reason, error);
        return false;
    }
    g.options = options;
    g.backend.reset(backend);
    // An explicitly set clock wins; otherwise the window runs on real time and the other backends
    // on virtual time, which begins at 0.
    g.clock.mode = options.clockSet ? options.clock : (options.backend == BackendKind::kWindow ? ClockMode::kReal : ClockMode::kVirtual);
    g.clock.virtualNow = 0;
    clock_gettime(CLOCK_MONOTONIC, &g.clock.realStart);
    g.loop.script = std::move(script);
    g.loop.scriptNext = 0;
    g.record.file = std::move(record);
    g.input.deviceOrientation = options.device.deviceOrientation;
    g.started = true;
    return true;
}

void Shutdown()
{
    KitState& g = G();
    if (!g.started)
        return;
    // The contexts go back to the backend while it still runs; then the backend stops.
    g.gl = GLState();
    // Replacing the old backend pointer runs BackendDeleter, which calls Stop and then frees the
    // object.
    g = KitState();
}

bool IsStarted() { return G().started; }
BackendKind Backend() { return G().options.backend; }
// The reference points into the shared state, so what it shows changes with Start and Shutdown;
// copy the value to keep it longer.
const DeviceFacts& Device() { return G().options.device; }
const std::string& CapturePath() { return G().options.capturePath; }
}
