#pragma once
// The start-up the engine benchmarks share: memory, main thread, classes, messages, managers,
// tags and layers, then Google Benchmark's own run.
#include <benchmark/benchmark.h>
#include "BenchRatios.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Threads/Thread.h"

// postInitialize: run the classes' post-initialise functions (their built-in message handlers)
// before the message tables are built, as the player does. reporter: prints its ratios after
// the table.
inline int RunEngineBenchmarks(int argc, char** argv, bool postInitialize = false, RatioReporter* reporter = nullptr)
{
    MemoryManager::ThreadInitialize(0x40000);
    Thread::RecordMainThread();
    RegisterAllClasses();
    InitializeAllClasses();
    InitializeGlobalMessageHandler();
    InitializeManagerContext();
    RegisterDefaultTagsAndLayerMasks();
    if (postInitialize)
        CallPostInitializeClassFunctions();
    Velta::GameObject::InitializeMessageHandlers();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (reporter != nullptr)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
