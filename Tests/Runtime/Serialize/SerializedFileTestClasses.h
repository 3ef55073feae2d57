#pragma once
// Test-local bodies for the classes a small data file holds: a game object (1) and a transform
// (4) with the stored field layouts, a named asset with strong and weak references (spare ID
// 210), and field-less stand-ins for a mesh (43), a rigid body (54) and a script (114) that
// record their after-load calls. This program registers them in place of the engine's
// placeholders.
#include <string>
#include <vector>
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace SerializeTest
{
struct AwakeRecord
{
    SInt32 instanceID;
    SInt32 classID;
    int mode;
};
std::vector<AwakeRecord>& AwakeLog();

struct GameObjectTag { static const char* GetClassStringStatic() { return "GameObject"; } };
struct TransformTag { static const char* GetClassStringStatic() { return "Transform"; } };
struct AssetTag { static const char* GetClassStringStatic() { return "TestNamedAsset"; } };

class GameObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(GameObject, EditorExtension, 1)
    DECLARE_OBJECT_SERIALIZE()
public:
    GameObject(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    const char* GetName() const override { return m_Name.c_str(); }
    void AwakeAfterLoad(int mode) override { AwakeLog().push_back({GetInstanceID(), GetClassID(), mode}); }

    std::vector<std::pair<SInt32, TestPPtr<TestComponent>>> m_Component;
    UInt32 m_Layer = 0;
    std::string m_Name;
    UInt16 m_Tag = 0;
    UInt8 m_IsActive = 0;

protected:
    ~GameObject() override {}
};

class Transform : public Velta::Component
{
    DECLARE_OBJECT_CLASS(Transform, Velta::Component, 4)
    DECLARE_OBJECT_SERIALIZE()
public:
    Transform(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    void AwakeAfterLoad(int mode) override { AwakeLog().push_back({GetInstanceID(), GetClassID(), mode}); }

    TestPPtr<GameObjectTag> m_GameObject;
    Quaternionf m_LocalRotation = Quaternionf(0, 0, 0, 1);
    Vector3f m_LocalPosition = Vector3f(0, 0, 0);
    Vector3f m_LocalScale = Vector3f(1, 1, 1);
    std::vector<TestPPtr<TransformTag>> m_Children;
    TestPPtr<TransformTag> m_Father;

protected:
    ~Transform() override {}
};

class TestNamedAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(TestNamedAsset, NamedObject, 210)
    DECLARE_OBJECT_SERIALIZE()
public:
    TestNamedAsset(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override { m_Name = name; }
    void AwakeAfterLoad(int mode) override { AwakeLog().push_back({GetInstanceID(), GetClassID(), mode}); }
    void ResetLinks() override { m_ResetLinksCalls++; Super::ResetLinks(); }

    std::string m_Name;
    SInt32 m_Value = 0;
    TestPPtr<AssetTag> m_Strong;   // meta flag 0x40
    TestPPtr<AssetTag> m_Weak;
    int m_ResetLinksCalls = 0;

protected:
    ~TestNamedAsset() override {}
};

// Reads 4 bytes, then aligns: an array 2 bytes short of a multiple of 4 ends past its size.
class AlignProbe : public NamedObject
{
    DECLARE_OBJECT_CLASS(AlignProbe, NamedObject, 211)
    DECLARE_OBJECT_SERIALIZE()
public:
    AlignProbe(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    UInt8 m_Bytes[5] = {};

protected:
    ~AlignProbe() override {}
};

#define SERIALIZE_TEST_RECORDING_CLASS(klass, parent, id) \
    class klass : public parent \
    { \
        DECLARE_OBJECT_CLASS(klass, parent, id) \
        DECLARE_OBJECT_SERIALIZE() \
    public: \
        klass(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {} \
        void AwakeAfterLoad(int mode) override { AwakeLog().push_back({GetInstanceID(), GetClassID(), mode}); } \
        SInt32 m_Value = 0; \
    protected: \
        ~klass() override {} \
    };
SERIALIZE_TEST_RECORDING_CLASS(Mesh, NamedObject, 43)
SERIALIZE_TEST_RECORDING_CLASS(Rigidbody, Velta::Component, 54)
SERIALIZE_TEST_RECORDING_CLASS(MonoBehaviour, Velta::Component, 114)
#undef SERIALIZE_TEST_RECORDING_CLASS
}

// Registers the classes above (and the engine's Component, NamedObject and EditorExtension)
// once per test program.
void EnsureSerializeTestClasses();
