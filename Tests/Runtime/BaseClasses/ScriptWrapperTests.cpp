// The link between engine objects and their script wrappers, over a fake collector.
#include <gtest/gtest.h>
#include <map>
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
// A stand-in for the script runtime's collector: wrappers are plain records, handles are
// numbered, a "collection" kills wrappers that only weak handles reach.
struct FakeWrapper
{
    // An arbitrary non-null value, never dereferenced here; it lets a test see when the link has
    // been cut.
    void* cachedNativePointer = reinterpret_cast<void*>(0x1234);
    bool alive = true;
};

// The engine side gets the record as an opaque pointer. It is cast back before its fields are
// touched.
MonoObject* AsManaged(FakeWrapper* w) { return reinterpret_cast<MonoObject*>(w); }
FakeWrapper* AsFake(MonoObject* o) { return reinterpret_cast<FakeWrapper*>(o); }

class FakeCollector : public ScriptingGCHandleBackend
{
public:
    struct Handle { FakeWrapper* target; bool weak; };

    uint32_t NewPinnedHandle(MonoObject* target) override { return Add(AsFake(target), false); }
    uint32_t NewWeakHandle(MonoObject* target) override { return Add(AsFake(target), true); }
    // Null for an unknown handle and for a collected wrapper. In the second case the handle stays
    // in the table until it is freed, so the holder still has to release it.
    MonoObject* GetHandleTarget(uint32_t handle) override
    {
        std::map<uint32_t, Handle>::iterator i = handles.find(handle);
        if (i == handles.end() || !i->second.target->alive)
            return nullptr;
        return AsManaged(i->second.target);
    }
    // Freeing an unknown handle, such as 0 or one already freed, removes nothing and is counted;
    // TearDown() requires that count to be 0.
    void FreeHandle(uint32_t handle) override
    {
        if (handles.erase(handle) == 0)
            badFrees++;
    }
    void ClearCachedNativePointer(MonoObject* wrapper) override
    {
        AsFake(wrapper)->cachedNativePointer = nullptr;
        clears++;
    }

    // Kills every wrapper that no strong handle holds.
    void Collect(std::vector<FakeWrapper*> wrappers)
    {
        for (FakeWrapper* w : wrappers)
        {
            bool strong = false;
            for (auto& h : handles)
                strong |= h.second.target == w && !h.second.weak;
            if (!strong)
                w->alive = false;
        }
    }
    // False for an unknown handle too; the count test comes first because at() would throw.
    bool IsWeak(uint32_t handle) const { return handles.count(handle) && handles.at(handle).weak; }

    // Numbers are not reused, so a stale handle cannot reach a newer wrapper. Counting from 100
    // keeps 0 free to mean "no handle".
    uint32_t Add(FakeWrapper* w, bool weak)
    {
        handles[next] = Handle{w, weak};
        return next++;
    }
    std::map<uint32_t, Handle> handles;
    uint32_t next = 100;
    int clears = 0;
    int badFrees = 0;
};
}

class ScriptWrapperLink : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureEngineClassesInitialized(); }
    void SetUp() override { SetScriptingGCHandleBackend(&collector); }
    // Runs before the members are destroyed, so objects still in the scope die with no backend
    // set. A test that checks clean-up on destruction must therefore call Destroy() itself.
    void TearDown() override
    {
        SetScriptingGCHandleBackend(nullptr);
        EXPECT_EQ(0, collector.badFrees);
    }
    FakeCollector collector;
    ObjectScope objects;
};

TEST_F(ScriptWrapperLink, LinkTakesAPinnedHandleAndUnlinkCutsTheWrapperLooseOnce)
{
    FakeWrapper wrapper;
    Object* o = objects.Produce(1);
    o->SetCachedScriptingObject(AsManaged(&wrapper));
    EXPECT_EQ(AsManaged(&wrapper), o->GetCachedScriptingObject());
    ASSERT_NE(0u, o->GetScriptingGCHandle());
    // The handle is strong, so a linked wrapper would survive a collection even if no script held
    // it.
    EXPECT_FALSE(collector.IsWeak(o->GetScriptingGCHandle()));

    o->SetCachedScriptingObject(nullptr);
    EXPECT_EQ(nullptr, wrapper.cachedNativePointer);
    EXPECT_EQ(nullptr, o->GetCachedScriptingObject());
    EXPECT_EQ(0u, o->GetScriptingGCHandle());
    EXPECT_TRUE(collector.handles.empty());

    // The count below stays at 1, which shows that the second unlink did not reach the backend.
    o->SetCachedScriptingObject(nullptr);   // nothing linked: nothing happens
    EXPECT_EQ(1, collector.clears);
}

TEST_F(ScriptWrapperLink, DestructionUnlinksTheWrapper)
{
    FakeWrapper wrapper;
    Object* o = objects.Produce(1);
    o->SetCachedScriptingObject(AsManaged(&wrapper));
    // Destroyed while the backend is still set, so the unlinking can be observed.
    objects.Destroy(o);
    EXPECT_EQ(nullptr, wrapper.cachedNativePointer);
    EXPECT_TRUE(collector.handles.empty());
}

TEST_F(ScriptWrapperLink, WeakThenStrongKeepsASurvivingWrapperAndDropsACollectedOne)
{
    FakeWrapper kept, lost;
    Object* a = objects.Produce(1);
    Object* b = objects.Produce(1);
    a->SetCachedScriptingObject(AsManaged(&kept));
    b->SetCachedScriptingObject(AsManaged(&lost));

    // Trades the strong handle for a weak one and cuts the wrapper's native pointer. Two handles
    // for two objects, checked below, mean that the strong ones were freed.
    a->MakeScriptWrapperWeak();
    b->MakeScriptWrapperWeak();
    EXPECT_EQ(nullptr, a->GetCachedScriptingObject());
    EXPECT_TRUE(collector.IsWeak(a->GetScriptingGCHandle()));
    EXPECT_EQ(nullptr, kept.cachedNativePointer);
    EXPECT_EQ(2u, collector.handles.size());

    // Scripts still hold "kept" elsewhere; "lost" is only reached weakly.
    uint32_t scriptReference = collector.NewPinnedHandle(AsManaged(&kept));
    // "kept" has a weak handle and the pinned one taken above, so it survives; "lost" has a weak
    // one only and dies.
    collector.Collect({&kept, &lost});
    // Released before going strong again, so the final count covers the objects' own handles
    // alone.
    collector.FreeHandle(scriptReference);

    EXPECT_TRUE(a->MakeScriptWrapperStrong());
    EXPECT_EQ(AsManaged(&kept), a->GetCachedScriptingObject());
    EXPECT_FALSE(collector.IsWeak(a->GetScriptingGCHandle()));
    // The wrapper is dead, so the call reports failure and also frees the weak handle, leaving the
    // object unlinked.
    EXPECT_FALSE(b->MakeScriptWrapperStrong());
    EXPECT_EQ(nullptr, b->GetCachedScriptingObject());
    EXPECT_EQ(0u, b->GetScriptingGCHandle());
    EXPECT_FALSE(b->MakeScriptWrapperStrong()) << "no handle left";
    // What remains is the strong handle of the first object.
    EXPECT_EQ(1u, collector.handles.size());
}

TEST_F(ScriptWrapperLink, NoHandleLeaksWhenRelinkingOrDestroyingAWeaklyHeldObject)
{
    FakeWrapper first, second, weak;
    Object* o = objects.Produce(1);
    o->SetCachedScriptingObject(AsManaged(&first));
    // Linking over an existing link must release the first handle and cut the first wrapper;
    // otherwise two handles would remain.
    o->SetCachedScriptingObject(AsManaged(&second));
    EXPECT_EQ(1u, collector.handles.size());
    EXPECT_EQ(nullptr, first.cachedNativePointer);
    EXPECT_NE(nullptr, second.cachedNativePointer);

    Object* w = objects.Produce(1);
    w->SetCachedScriptingObject(AsManaged(&weak));
    w->MakeScriptWrapperWeak();
    // A weak handle has to be freed on destruction too, although the object no longer reports a
    // cached wrapper.
    objects.Destroy(w);
    objects.Destroy(o);
    EXPECT_TRUE(collector.handles.empty());
}

TEST_F(ScriptWrapperLink, WithoutARuntimeNothingIsHeld)
{
    // Undoes what SetUp() did. Linking then leaves the handle at 0, and the weak and strong
    // switches and the destruction have to cope with that.
    SetScriptingGCHandleBackend(nullptr);
    FakeWrapper wrapper;
    Object* o = objects.Produce(1);
    o->SetCachedScriptingObject(AsManaged(&wrapper));
    EXPECT_EQ(0u, o->GetScriptingGCHandle());
    EXPECT_FALSE(o->MakeScriptWrapperStrong());
    o->MakeScriptWrapperWeak();
    objects.Destroy(o);
}
