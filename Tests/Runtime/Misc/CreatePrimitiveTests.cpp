// Primitive game objects: names, components, meshes and materials of each shape.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/CreatePrimitive.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Serialize/FreshObjectBytes.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Built-in meshes (empty ones, as a new mesh writes itself) of the sphere, cube and plane and the default material; the capsule's and
// cylinder's meshes are missing.
std::vector<UInt8> PrimitiveResources()
{
    TestFileSpec spec;
    // Local IDs and class IDs of the file's objects: three of class 43, the meshes, and one of
    // class 21, the material.
    const struct { UInt32 localID; SInt16 classID; } objects[] = {{10202, 43}, {10207, 43}, {10209, 43}, {10302, 21}};
    for (const auto& o : objects)
    {
        const std::vector<UInt8> bytes = FreshObjectBytes(o.classID);
        // The offset is the size of the data before the object's bytes are appended, and the
        // stored length leaves out the padding that follows.
        spec.objects.push_back({o.localID, (UInt32)spec.data.size(), (UInt32)bytes.size(), o.classID});
        spec.data.insert(spec.data.end(), bytes.begin(), bytes.end());
        // Pads with zeros to the next multiple of 8, so that the next object starts aligned: 13
        // becomes (13 + 7) & ~7 = 16, while 16 stays 16.
        spec.data.resize((spec.data.size() + 7) & ~size_t(7), 0);
    }
    return spec.Build();
}

// Gives each test a persistent manager and a built-in resource file of its own in a temporary
// folder, so that CreatePrimitive finds a known set of meshes and one material. Tests note the IDs
// of what they create, and TearDown removes those objects and the resources loaded for them.
class CreatePrimitiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineClassesInitialized();
        InstallPersistentManager(&m_Manager);
        // The file is written and its name remapped before the store registers its resources, so
        // that later loads reach the test's file.
        m_Manager.SetPathRemap(kBuiltinResourcesFileName, m_Folder.Write(kBuiltinResourcesDataFileName, PrimitiveResources()));
        GetBuiltinResourceStore().ClearForTests();
        GetBuiltinResourceStore().RegisterBuiltinResources();
    }
    void TearDown() override
    {
        for (int32_t id : m_Created)
            if (Velta::GameObject* go = ObjectCast<Velta::GameObject>(LookupObjectByInstanceID(id)))
                DestroyGameObjectHierarchy(*go);
        // Resources go after the game objects that use them. Entries that were never loaded have
        // no live object and are skipped, and the store is cleared only once its entries have been
        // read.
        for (const BuiltinResourceStore::Entry& entry : GetBuiltinResourceStore().GetEntries())
            if (Object* object = LookupObjectByInstanceID(entry.instanceID))
                DestroySingleObject(object);
        GetBuiltinResourceStore().ClearForTests();
        // Uninstalled last, because the manager is a member of this fixture and ends with it.
        InstallPersistentManager(nullptr);
    }

    TemporaryFolder m_Folder;
    PathNamePersistentManager m_Manager;
    std::vector<int32_t> m_Created;
};

TEST_F(CreatePrimitiveTest, EachShapeHasItsNameComponentsMeshAndMaterial)
{
    // Capsule and cylinder share the collider class 136; a null mesh marks the shapes whose mesh
    // the file lacks.
    const struct
    {
        int32_t type;
        const char* name;
        int32_t colliderClassID;
        const char* mesh;   // null: not in the built-in file
    } cases[] = {
        {0, "Sphere", 135, "New-Sphere.fbx"},
        {1, "Capsule", 136, nullptr},
        {2, "Cylinder", 136, nullptr},
        {3, "Cube", 65, "Cube.fbx"},
        {4, "Plane", 64, "New-Plane.fbx"},
    };
    // Loaded once up front, so that each renderer's material can be compared by instance ID.
    Object* material = GetBuiltinResourceStore().FindResource(21, "Default-Diffuse.mat");
    ASSERT_NE(material, nullptr);
    for (const auto& c : cases)
    {
        // Capsule and cylinder meshes are not in the test's built-in file.
        ExpectReport noMesh(std::string("The resource New-") + c.name + ".fbx could not be loaded from the resource file!", c.mesh != nullptr ? 0 : 1);
        ReportCapture reports;
        Velta::GameObject* go = CreatePrimitive(c.type);
        ASSERT_NE(go, nullptr) << c.name;
        // Noted before the component checks, so that a failed ASSERT still leaves the object to
        // TearDown.
        m_Created.push_back(go->GetInstanceID());
        EXPECT_STREQ(go->GetName(), c.name);
        EXPECT_TRUE(go->IsActive());
        ASSERT_EQ(go->GetComponentCount(), 4) << c.name;
        // Transform, mesh filter, collider, renderer. The order matters to the casts below, which
        // take the filter at index 1 and the renderer at index 3.
        const int32_t classes[] = {4, 33, c.colliderClassID, 23};
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(go->GetComponentAtIndex(i)->GetClassID(), classes[i]) << c.name << " " << i;

        Transform* transform = go->QueryComponent<Transform>();
        EXPECT_EQ(transform->GetLocalPosition(), Vector3f(0, 0, 0));
        EXPECT_EQ(transform->GetLocalScale(), Vector3f(1, 1, 1));
        EXPECT_EQ(transform->GetLocalRotation(), Quaternionf(0, 0, 0, 1));

        const int32_t mesh = static_cast<MeshFilter*>(go->GetComponentAtIndex(1))->GetSharedMesh().GetInstanceID();
        if (c.mesh != nullptr)
        {
            Object* expected = GetBuiltinResourceStore().FindResource(43, c.mesh);
            ASSERT_NE(expected, nullptr);
            EXPECT_EQ(mesh, expected->GetInstanceID()) << c.name;
        }
        else
        {
            // A missing mesh does not stop the creation: the object keeps its four components, the
            // filter's mesh stays null and the failure is reported.
            EXPECT_EQ(mesh, 0) << c.name;
            EXPECT_NE(reports.GetText().find("could not be loaded from the resource file!"), std::string::npos);
        }
        Renderer* renderer = static_cast<Renderer*>(go->GetComponentAtIndex(3));
        ASSERT_EQ(renderer->GetMaterialCount(), 1);
        EXPECT_EQ(renderer->GetMaterialReference(0).GetInstanceID(), material->GetInstanceID());
    }
    // Every call makes a new object.
    EXPECT_NE(m_Created[0], m_Created[1]);
}

TEST_F(CreatePrimitiveTest, OtherTypesCreateNothing)
{
    // 5 is the first number after the last shape, -1 lies below the first. The live object count
    // must not change, which shows that no half-built object is left behind.
    const int before = Object::FindAllDerivedObjects(0, nullptr, false);
    for (int32_t type : {5, -1, 1000})
        EXPECT_EQ(CreatePrimitive(type), nullptr) << type;
    EXPECT_EQ(Object::FindAllDerivedObjects(0, nullptr, false), before);
}
}
