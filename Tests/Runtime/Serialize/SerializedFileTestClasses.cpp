// The bodies and registration of the serialization test classes.
#include "Tests/Runtime/Serialize/SerializedFileTestClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferFlags.h"

// Gives the test classes their stored layouts and registers them under the class IDs from the
// header. Each Transfer lists the fields in the order they lie in a file, and the same body serves
// whichever transfer type it is instantiated with. Tests call EnsureSerializeTestClasses first,
// then load or produce objects, whose after-load calls end up in the one log behind AwakeLog.
void RegisterClass_Component();
void RegisterClass_NamedObject();

namespace SerializeTest
{
std::vector<AwakeRecord>& AwakeLog()
{
    // One list for the whole program: records stay until a test clears them, so a test that counts
    // them has to start from a known state.
    static std::vector<AwakeRecord> log;
    return log;
}

template<class TransferFunction> void GameObject::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the file format. It has to agree with fixtures written by hand,
    // such as the "Cube" object, where the tag's two bytes are followed directly by the active
    // byte.
    transfer.Transfer(m_Component, "m_Component", 0x10041);
    transfer.Transfer(m_Layer, "m_Layer");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
}

template<class TransferFunction> void Transform::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_GameObject, "m_GameObject", 0x10041);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", 2048);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", 2048);
    transfer.Transfer(m_LocalScale, "m_LocalScale", 2048);
    // 65601 is 0x10041, the same flags as on m_GameObject. The father's 65537 is 0x10001, without
    // the 0x40 that marks a strong reference.
    transfer.Transfer(m_Children, "m_Children", 65601);
    transfer.Transfer(m_Father, "m_Father", 65537);
}

template<class TransferFunction> void TestNamedAsset::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Strong, "m_Strong", kStrongPPtrMask);
    transfer.Transfer(m_Weak, "m_Weak");
}

template<class TransferFunction> void AlignProbe::Transfer(TransferFunction& transfer)
{
    // From an aligned start, five bytes end at position 5 and Align moves on to 8, so an object
    // stored with only five to seven bytes is read past its end.
    for (int i = 0; i < 5; i++)
        transfer.Transfer(m_Bytes[i], "b");
    transfer.Align();
}

// These two read and write no bytes at all.
template<class TransferFunction> void Mesh::Transfer(TransferFunction&) {}
template<class TransferFunction> void Rigidbody::Transfer(TransferFunction&) {}
template<class TransferFunction> void MonoBehaviour::Transfer(TransferFunction& transfer) { transfer.Transfer(m_Value, "m_Value"); }
}

// The Transfer templates are defined only in this source file, so their instantiations have to
// stand here, after the bodies.
IMPLEMENT_OBJECT_SERIALIZE(SerializeTest::GameObject)
IMPLEMENT_OBJECT_SERIALIZE(SerializeTest::Transform)
IMPLEMENT_OBJECT_SERIALIZE(SerializeTest::TestNamedAsset)
IMPLEMENT_OBJECT_SERIALIZE(SerializeTest::AlignProbe)
IMPLEMENT_OBJECT_SERIALIZE(SerializeTest::Mesh)
IMPLEMENT_OBJECT_SERIALIZE(SerializeTest::Rigidbody)
IMPLEMENT_OBJECT_SERIALIZE(SerializeTest::MonoBehaviour)
IMPLEMENT_OBJECT_CLASS_FULL(TestGameObject, SerializeTest::GameObject, nullptr, nullptr)
IMPLEMENT_OBJECT_CLASS_FULL(TestTransform, SerializeTest::Transform, nullptr, nullptr)
IMPLEMENT_OBJECT_CLASS_FULL(TestNamedAsset, SerializeTest::TestNamedAsset, nullptr, nullptr)
IMPLEMENT_OBJECT_CLASS_FULL(TestAlignProbe, SerializeTest::AlignProbe, nullptr, nullptr)
IMPLEMENT_OBJECT_CLASS_FULL(TestMesh, SerializeTest::Mesh, nullptr, nullptr)
IMPLEMENT_OBJECT_CLASS_FULL(TestRigidbody, SerializeTest::Rigidbody, nullptr, nullptr)
IMPLEMENT_OBJECT_CLASS_FULL(TestMonoBehaviour, SerializeTest::MonoBehaviour, nullptr, nullptr)

void EnsureSerializeTestClasses()
{
    static bool done = false;
    if (done)
        return;
    // Later calls return at once, so each fixture can call this without registering a class twice.
    done = true;
    RegisterMaximumClassID(kPredefinedClassCount);
    // Base classes come before the classes derived from them, and InitializeAllClasses runs once
    // the whole set is registered.
    RegisterClass_Component();
    RegisterClass_NamedObject();
    RegisterClass_TestGameObject();
    RegisterClass_TestTransform();
    RegisterClass_TestNamedAsset();
    RegisterClass_TestAlignProbe();
    RegisterClass_TestMesh();
    RegisterClass_TestRigidbody();
    RegisterClass_TestMonoBehaviour();
    InitializeAllClasses();
}
