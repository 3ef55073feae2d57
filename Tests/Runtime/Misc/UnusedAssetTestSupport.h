#pragma once
// Test classes with references and a fake managed heap for the unused-asset tests.
#include <map>
#include <set>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

// Test classes with references: an asset (spare class ID 211) and a component (210), each with a
// list of persistent pointers.
class GCTestAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(GCTestAsset, NamedObject, 211)
    DECLARE_OBJECT_SERIALIZE()
public:
    GCTestAsset(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    std::vector<PPtr<Object>> m_References;

protected:
    ~GCTestAsset() override {}
};

class GCTestReferencer : public Velta::Component
{
    DECLARE_OBJECT_CLASS(GCTestReferencer, Velta::Component, 210)
    DECLARE_OBJECT_SERIALIZE()
public:
    GCTestReferencer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    std::vector<PPtr<Object>> m_References;

protected:
    ~GCTestReferencer() override {}
};

// The engine's classes and the two above, registered once per test program.
void EnsureUnusedAssetTestClasses();

// A stand-in for the script runtime's handles: a wrapper is a small record; a collection kills
// every wrapper held by weak handles only, unless the test keeps it reachable.
class FakeManagedHeap : public ScriptingGCHandleBackend
{
public:
    struct Wrapper
    {
        bool alive = true;
        bool reachable = false;   // referenced from a managed variable
    };

    FakeManagedHeap() { SetScriptingGCHandleBackend(this); }
    ~FakeManagedHeap() override
    {
        SetScriptingGCHandleBackend(nullptr);
        for (Wrapper* w : m_Wrappers)
            delete w;
    }

    MonoObject* NewWrapper(bool reachable)
    {
        Wrapper* w = new Wrapper;
        w->reachable = reachable;
        m_Wrappers.push_back(w);
        return reinterpret_cast<MonoObject*>(w);
    }
    static Wrapper* AsWrapper(MonoObject* o) { return reinterpret_cast<Wrapper*>(o); }

    uint32_t NewPinnedHandle(MonoObject* target) override { return Add(target, false); }
    uint32_t NewWeakHandle(MonoObject* target) override { return Add(target, true); }
    MonoObject* GetHandleTarget(uint32_t handle) override
    {
        auto found = m_Handles.find(handle);
        if (found == m_Handles.end() || found->second.target == nullptr || !AsWrapper(found->second.target)->alive)
            return nullptr;
        return found->second.target;
    }
    void FreeHandle(uint32_t handle) override { m_Handles.erase(handle); }
    void ClearCachedNativePointer(MonoObject*) override {}

    void Collect()
    {
        collections++;
        std::set<Wrapper*> strong;
        for (const auto& entry : m_Handles)
            if (!entry.second.weak && entry.second.target != nullptr)
                strong.insert(AsWrapper(entry.second.target));
        for (Wrapper* w : m_Wrappers)
            if (!w->reachable && strong.count(w) == 0)
                w->alive = false;
    }

    int collections = 0;

private:
    struct Handle
    {
        MonoObject* target;
        bool weak;
    };
    uint32_t Add(MonoObject* target, bool weak)
    {
        const uint32_t handle = m_Next++;
        m_Handles[handle] = Handle{target, weak};
        return handle;
    }
    std::map<uint32_t, Handle> m_Handles;
    std::vector<Wrapper*> m_Wrappers;
    uint32_t m_Next = 1;
};
