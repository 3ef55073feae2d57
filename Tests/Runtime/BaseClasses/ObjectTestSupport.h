#pragma once
// Engine start-up for tests, report capture, and a scope that destroys the objects it made.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Utilities/LogAssert.h"

// Registers and initialises every engine class once per test program, as engine start-up does.
inline void EnsureEngineClassesInitialized()
{
    // Other helpers of the same program may have registered them already: the registry knows.
    if (FindClassRecord(1) != nullptr)
        return;
    RegisterAllClasses();
    InitializeAllClasses();
}

// Engine start-up as far as game objects, messages and managers need it, once per test program:
// the classes, the message numbering, the manager table and the default tags and layers.
inline void EnsureEngineCoreInitialized()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    EnsureEngineClassesInitialized();
    InitializeGlobalMessageHandler();
    InitializeManagerContext();
    RegisterDefaultTagsAndLayerMasks();
}

// Captures the console text and the mode words of the reports made while it lives.
class ReportCapture
{
public:
    ReportCapture()
    {
        Text().clear();
        Modes().clear();
        SetConsoleSink(&Sink);
        SetLogReportRewriteHook(&Hook);
    }
    ~ReportCapture()
    {
        SetConsoleSink(nullptr);
        SetLogReportRewriteHook(nullptr);
    }
    const std::string& GetText() const { return Text(); }
    const std::vector<uint32_t>& GetModes() const { return Modes(); }

private:
    static std::string& Text() { static std::string text; return text; }
    static std::vector<uint32_t>& Modes() { static std::vector<uint32_t> modes; return modes; }
    static void Sink(const char* text) { Text() += text; }
    static void Hook(const char*, std::string&, std::string&, int32_t, std::string&, int32_t&, uint32_t mode, int32_t)
    {
        Modes().push_back(mode);
    }
};

// Destroys the objects a test produced, also when an assertion ends it early.
class ObjectScope
{
public:
    ~ObjectScope() { DestroyAll(); }
    // Destroys every object produced so far, in the order they were made.
    void DestroyAll()
    {
        std::vector<Object*> objects;
        objects.swap(m_Objects);
        for (Object* o : objects)
            DestroySingleObject(o);
    }
    Object* Produce(int32_t classID, int32_t instanceID = 0, ObjectCreationMode mode = kCreateObjectDefault)
    {
        Object* o = ProduceObject(classID, instanceID, kMemBaseObject, mode);
        if (o)
            m_Objects.push_back(o);
        return o;
    }
    // Destroys one object early.
    void Destroy(Object* object)
    {
        for (size_t i = 0; i < m_Objects.size(); i++)
            if (m_Objects[i] == object)
                m_Objects.erase(m_Objects.begin() + (ptrdiff_t)i);
        DestroySingleObject(object);
    }

private:
    std::vector<Object*> m_Objects;
};
