// The recording kit keeps its objects in plain containers owned by the SDK object; names in the
// log are "sdk", "sceneN" (N in order of creation) and "materialN" (N the material index) so that
// tests can read the order of calls across objects from one list.
#include "Kits/Physics/RecordingPhysicsKit.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>
#include <new>

namespace
{
// Kit meshes are named "meshN" (N counts both kinds in order of creation).
class RecordingTriangleMesh : public PhysicsTriangleMesh
{
public:
    // The mesh keeps only its number and a count; no vertices are held. The number is the one
    // RecordingSDK drew from its shared mesh counter, and the triangle count is whatever the
    // cooked stream carried.
    RecordingTriangleMesh(int number, uint32_t triangles) : m_Number(number), m_Triangles(triangles) {}
    uint32_t GetTriangleCount() const override { return m_Triangles; }
    std::string Name() const { return "mesh" + std::to_string(m_Number); }

private:
    int m_Number;
    uint32_t m_Triangles;
};

// Convex counterpart of the triangle mesh. Both kinds take their number from one counter in
// RecordingSDK, so a triangle mesh made first is "mesh1" and a convex mesh made next is "mesh2",
// and a name in the log points to one mesh of either kind.
class RecordingConvexMesh : public PhysicsConvexMesh
{
public:
    RecordingConvexMesh(int number, uint32_t points) : m_Number(number), m_Points(points) {}
    uint32_t GetPointCount() const override { return m_Points; }
    std::string Name() const { return "mesh" + std::to_string(m_Number); }

private:
    int m_Number;
    uint32_t m_Points;
};

// Skeletons are "skeletonN" (N in order of creation).
class RecordingCCDSkeleton : public PhysicsCCDSkeleton
{
public:
    // The triangle count comes from the descriptor given to CreateCCDSkeleton. The geometry itself
    // goes to the kit's skeletons list, so it outlives the release of this object.
    RecordingCCDSkeleton(int number, uint32_t triangles) : m_Number(number), m_Triangles(triangles) {}
    uint32_t GetTriangleCount() const override { return m_Triangles; }
    std::string Name() const { return "skeleton" + std::to_string(m_Number); }

private:
    int m_Number;
    uint32_t m_Triangles;
};

// The fake's cooked bytes: a tag saying the kind, then the counts.
const uint32_t kFakeTriangleTag = 0x4B415446;   // "FTAK"
// The two tags must differ: each cooking method writes its own as the first dword, and the
// matching create method in RecordingSDK refuses a stream that starts with anything else. A convex
// stream handed to CreateTriangleMesh therefore gives null.
const uint32_t kFakeConvexTag = 0x4B414346;     // "FCAK"

// Mesh shapes end their log line with " meshN <mesh flags>".
std::string MeshSuffix(const PhysicsShapeDesc& desc)
{
    // The cast is unchecked, so a mesh in a descriptor must be one that this kit created. A mesh
    // type with a null pointer falls through to the empty suffix, which leaves the log line with
    // its plain fields only.
    if (desc.type == kPhysicsShapeTriangleMesh && desc.mesh != nullptr)
        return " " + static_cast<const RecordingTriangleMesh*>(desc.mesh)->Name() + " " + std::to_string(desc.meshFlags);
    // The flags follow the name here as well, so a convex "mesh2" with mesh flags 1 adds " mesh2
    // 1" to the line.
    if (desc.type == kPhysicsShapeConvex && desc.convexMesh != nullptr)
        return " " + static_cast<const RecordingConvexMesh*>(desc.convexMesh)->Name() + " " + std::to_string(desc.meshFlags);
    // Shapes of other types add nothing, not even a trailing space, so their lines can be compared
    // whole.
    return "";
}

// Shapes turned in their actor's frame add " rotation <x y z w>", shapes with a skeleton
// " skeletonN".
std::string PoseSuffix(const PhysicsShapeDesc& desc)
{
    // Both parts are optional and come in a fixed order, rotation before skeleton. A shape that
    // has both ends in " rotation 0 0 1 0 skeleton1".
    std::string suffix;
    const Quaternionf& r = desc.localRotation;
    // The comparison with the identity (0, 0, 0, 1) is exact, without a tolerance. A quaternion
    // that is a tiny bit off the identity is printed, and so is (0, 0, 0, -1), although it stands
    // for the same orientation.
    if (r.x != 0.0f || r.y != 0.0f || r.z != 0.0f || r.w != 1.0f)
        suffix += " rotation " + RecordingPhysicsKit::Vector(Vector3f(r.x, r.y, r.z)) + " " + RecordingPhysicsKit::Float(r.w);
    // As with meshes, the cast expects a skeleton made by this kit's SDK object.
    if (desc.ccdSkeleton != nullptr)
        suffix += " " + static_cast<const RecordingCCDSkeleton*>(desc.ccdSkeleton)->Name();
    // An unturned shape without a skeleton gives an empty string, so callers can append the result
    // without a check.
    return suffix;
}

// A material stores its descriptor whole and answers from it. It is owned by its scene, and its
// index equals its slot in the scene's material list, which is what lets GetMaterialFromIndex look
// it up directly.
class RecordingMaterial : public PhysicsMaterial
{
public:
    RecordingMaterial(RecordingPhysicsKit& kit, uint16_t index, const PhysicsMaterialDesc& desc) : m_Kit(kit), m_Index(index), m_Desc(desc)
    {}
    uint16_t GetMaterialIndex() const override { return m_Index; }
    void LoadFromDesc(const PhysicsMaterialDesc& desc) override
    {
        // The call is logged before the descriptor is judged, so a rejected load still shows in
        // the log while the stored values stay as they were.
        m_Kit.Record(Name() + ".loadFromDesc " + Describe(desc));
        if (desc.IsValid())
            m_Desc = desc;
    }
    void SaveToDesc(PhysicsMaterialDesc& desc) const override
    {
        // Logging from a const method compiles because m_Kit is a reference: constness of the
        // material does not extend to the kit it refers to.
        m_Kit.Record(Name() + ".saveToDesc");
        desc = m_Desc;
    }
    void SetDirOfAnisotropy(const Vector3f& direction) override
    {
        m_Kit.Record(Name() + ".setDirOfAnisotropy " + RecordingPhysicsKit::Vector(direction));
        // Only this field of the stored descriptor changes, and a later SaveToDesc hands it back.
        // Unlike LoadFromDesc, there is no validity check on this path.
        m_Desc.dirOfAnisotropy = direction;
    }
    uint32_t GetFlags() const override { return m_Desc.flags; }
    void SetFlags(uint32_t flags) override
    {
        m_Kit.Record(Name() + ".setFlags " + std::to_string(flags));
        m_Desc.flags = flags;
    }
    std::string Name() const { return "material" + std::to_string(m_Index); }

    // Static, because the scene also uses it to log a createMaterial call before any material
    // exists, including one that is then refused. The order of the fields is part of the log
    // format: dynamic, static, restitution, the two V frictions, the direction, the flags and the
    // two combine modes.
    static std::string Describe(const PhysicsMaterialDesc& d)
    {
        using K = RecordingPhysicsKit;
        return K::Float(d.dynamicFriction) + " " + K::Float(d.staticFriction) + " " + K::Float(d.restitution) + " " +
               K::Float(d.dynamicFrictionV) + " " + K::Float(d.staticFrictionV) + " " + K::Vector(d.dirOfAnisotropy) + " " +
               std::to_string(d.flags) + " " + std::to_string(d.frictionCombineMode) + " " + std::to_string(d.restitutionCombineMode);
    }

private:
    // A plain reference, so the kit must outlive every material, as it must outlive the other
    // objects here that log through it.
    RecordingPhysicsKit& m_Kit;
    uint16_t m_Index;
    PhysicsMaterialDesc m_Desc;
};

// Declared ahead because a shape holds a reference to its actor while the actor's class below
// holds the shapes. The shape methods that need the full actor type are defined after both
// classes.
class RecordingActor;

// Keeps what its descriptor gave and answers it back.
class RecordingShape : public PhysicsShape
{
public:
    // The actor creates its shapes and passes itself in, so the reference stays good for as long
    // as the shape lives. The descriptor is copied; pointers inside it, such as the user data and
    // the skeleton, are kept but not owned.
    RecordingShape(RecordingActor& actor, const PhysicsShapeDesc& desc) : m_Actor(actor), m_Desc(desc) {}
    PhysicsActor& GetActor() const override;
    uint16_t GetGroup() const override { return m_Desc.group; }
    // The setters of a shape change the stored descriptor without a log line, unlike the setters
    // of an actor. A test checks them by reading the value back.
    void SetGroup(uint16_t group) override { m_Desc.group = group; }
    uint16_t GetMaterial() const override { return m_Desc.materialIndex; }
    void SetMaterial(uint16_t materialIndex) override { m_Desc.materialIndex = materialIndex; }
    uint32_t GetFlags() const override { return m_Desc.flags; }
    void SetFlags(uint32_t flags) override { m_Desc.flags = flags; }
    void* GetUserData() const override { return m_Desc.userData; }
    void SetUserData(void* userData) override { m_Desc.userData = userData; }
    // A box of the descriptor's dimensions around the actor's position and the shape's offset.
    void GetWorldBounds(Vector3f& minimum, Vector3f& maximum) const override;
    PhysicsCCDSkeleton* GetCCDSkeleton() const override { return m_Desc.ccdSkeleton; }

private:
    RecordingActor& m_Actor;
    PhysicsShapeDesc m_Desc;
};

// Keeps its pose, velocities, mass and damping as they were set, and its shapes. The calls that
// change it are logged as "<scene>.actor.<call> <arguments>".
class RecordingActor : public PhysicsActor
{
public:
    // The scene name is fixed into the log prefix here, so an actor of "scene1" logs as
    // "scene1.actor.setMass 2". The constructor itself logs nothing; the createActor lines come
    // from the scene.
    RecordingActor(RecordingPhysicsKit& kit, const std::string& scene, const PhysicsActorDesc& desc)
        : m_Kit(kit), m_Prefix(scene + ".actor."), m_Desc(desc)
    {
        for (int i = 0; i < desc.shapeCount; i++)
            m_Shapes.push_back(std::make_unique<RecordingShape>(*this, desc.shapes[i]));
    }
    // Mass alone decides the kind: any mass above zero makes the actor dynamic, while zero or a
    // negative mass makes it static. GetMass, SetMass and RaiseBodyFlag depend on this answer.
    bool IsDynamic() const override { return m_Desc.mass > 0.0f; }
    Vector3f GetGlobalPosition() const override { return m_Desc.position; }
    void SetGlobalPosition(const Vector3f& position) override
    {
        // The setters below follow one pattern: log the argument first, then store it, so the log
        // shows what was asked for even where a condition keeps the value from being stored.
        Record("setGlobalPosition " + RecordingPhysicsKit::Vector(position));
        m_Desc.position = position;
    }
    Quaternionf GetGlobalOrientation() const override { return m_Desc.rotation; }
    void SetGlobalOrientation(const Quaternionf& r) override
    {
        Record("setGlobalOrientation " + RecordingPhysicsKit::Float(r.x) + " " + RecordingPhysicsKit::Float(r.y) + " " +
               RecordingPhysicsKit::Float(r.z) + " " + RecordingPhysicsKit::Float(r.w));
        m_Desc.rotation = r;
    }
    Vector3f GetLinearVelocity() const override { return m_Velocity; }
    void SetLinearVelocity(const Vector3f& velocity) override
    {
        Record("setLinearVelocity " + RecordingPhysicsKit::Vector(velocity));
        m_Velocity = velocity;
    }
    Vector3f GetAngularVelocity() const override { return m_AngularVelocity; }
    void SetAngularVelocity(const Vector3f& velocity) override
    {
        Record("setAngularVelocity " + RecordingPhysicsKit::Vector(velocity));
        m_AngularVelocity = velocity;
    }
    // A static actor answers 0 whatever its descriptor held, so a negative mass given at creation
    // does not leak out to the caller.
    float GetMass() const override { return IsDynamic() ? m_Desc.mass : 0.0f; }
    void SetMass(float mass) override
    {
        Record("setMass " + RecordingPhysicsKit::Float(mass));
        // Both conditions together keep an actor's kind fixed for life. A static actor cannot gain
        // mass, and a dynamic one cannot be set to zero or below: with mass 2, SetMass(0) is
        // logged and the mass stays 2.
        if (IsDynamic() && mass > 0.0f)
            m_Desc.mass = mass;
    }
    // Unit inertia: the recording kit keeps no geometry.
    Vector3f GetMassSpaceInertiaTensor() const override { return Vector3f(1.0f, 1.0f, 1.0f); }
    // Starts at the origin and changes only through SetCMassOffsetLocalPosition. The shapes play
    // no part in it.
    Vector3f GetCMassLocalPosition() const override { return m_CenterOfMass; }
    void SetCMassOffsetLocalPosition(const Vector3f& position) override
    {
        Record("setCMassOffsetLocalPosition " + RecordingPhysicsKit::Vector(position));
        m_CenterOfMass = position;
    }
    float GetLinearDamping() const override { return m_Desc.linearDamping; }
    void SetLinearDamping(float damping) override
    {
        Record("setLinearDamping " + RecordingPhysicsKit::Float(damping));
        m_Desc.linearDamping = damping;
    }
    float GetAngularDamping() const override { return m_Desc.angularDamping; }
    void SetAngularDamping(float damping) override
    {
        Record("setAngularDamping " + RecordingPhysicsKit::Float(damping));
        m_Desc.angularDamping = damping;
    }
    void AddForce(const Vector3f& force, PhysicsForceMode mode) override
    {
        // Forces and torques are only logged. The velocities stay as they were last set, so a test
        // that needs a moving actor must set its velocity itself.
        Record("addForce " + RecordingPhysicsKit::Vector(force) + " " + std::to_string(mode));
    }
    void AddTorque(const Vector3f& torque, PhysicsForceMode mode) override
    {
        Record("addTorque " + RecordingPhysicsKit::Vector(torque) + " " + std::to_string(mode));
    }
    void RaiseBodyFlag(uint32_t flags) override
    {
        Record("raiseBodyFlag " + std::to_string(flags));
        // Flags are added only to dynamic actors, while the log line is written for both kinds.
        // Bits that are already set stay set, so raising 4 on flags 1 gives 5.
        if (IsDynamic())
            m_Desc.bodyFlags |= flags;
    }
    void ClearBodyFlag(uint32_t flags) override
    {
        Record("clearBodyFlag " + std::to_string(flags));
        // Clearing needs no check of the kind: removing bits that are not set changes nothing.
        // With flags 5, clearing 4 leaves 1.
        m_Desc.bodyFlags &= ~flags;
    }
    uint32_t GetBodyFlags() const override { return m_Desc.bodyFlags; }
    void MoveGlobalPosition(const Vector3f& position) override
    {
        // A move takes effect at once, without waiting for Simulate, so the getter returns the
        // target straight away. Only the log line tells a move from a set.
        Record("moveGlobalPosition " + RecordingPhysicsKit::Vector(position));
        m_Desc.position = position;
    }
    void MoveGlobalOrientation(const Quaternionf& r) override
    {
        Record("moveGlobalOrientation " + RecordingPhysicsKit::Float(r.x) + " " + RecordingPhysicsKit::Float(r.y) + " " +
               RecordingPhysicsKit::Float(r.z) + " " + RecordingPhysicsKit::Float(r.w));
        m_Desc.rotation = r;
    }
    void SetMaxAngularVelocity(float limit) override
    {
        Record("setMaxAngularVelocity " + RecordingPhysicsKit::Float(limit));
        // Stored as given. Before the first call the getter answers -1, the initial value of the
        // field.
        m_MaxAngularVelocity = limit;
    }
    float GetMaxAngularVelocity() const override { return m_MaxAngularVelocity; }
    uint16_t GetGroup() const override { return m_Desc.group; }
    void SetGroup(uint16_t group) override
    {
        Record("setGroup " + std::to_string(group));
        m_Desc.group = group;
    }
    // The flag changes only through WakeUp and PutToSleep. Setting a velocity or adding a force
    // does not wake the actor.
    bool IsSleeping() const override { return m_Sleeping; }
    void WakeUp() override
    {
        Record("wakeUp");
        m_Sleeping = false;
    }
    void PutToSleep() override
    {
        Record("putToSleep");
        m_Sleeping = true;
    }
    // Logged like the shapes of createActor: "createShape <type> <dimensions> <local position>
    // <group> <material> <flags>".
    PhysicsShape* CreateShape(const PhysicsShapeDesc& desc) override
    {
        // Logged before the refusal below, so an attempt that returns null is still visible. The
        // text after the type matches the shape lines of createActor, with the same mesh and pose
        // suffixes.
        Record("createShape " + std::to_string(desc.type) + " " + RecordingPhysicsKit::Vector(desc.dimensions) + " " +
               RecordingPhysicsKit::Vector(desc.localPosition) + " " + std::to_string(desc.group) + " " +
               std::to_string(desc.materialIndex) + " " + std::to_string(desc.flags) + MeshSuffix(desc) + PoseSuffix(desc));
        // The refuseActors switch of the kit also refuses shapes added later. An actor that
        // already holds kPhysicsMaxShapesPerActor shapes takes no more, and the caller gets null.
        if (m_Kit.refuseActors || m_Shapes.size() >= (size_t)kPhysicsMaxShapesPerActor)
            return nullptr;
        // The shapes are held by pointer, so a shape already handed out keeps its address when the
        // vector grows.
        m_Shapes.push_back(std::make_unique<RecordingShape>(*this, desc));
        return m_Shapes.back().get();
    }
    void ReleaseShape(PhysicsShape& shape) override
    {
        // The line is written even when the shape is not one of this actor's; in that case the
        // loop finds nothing and the actor is unchanged.
        Record("releaseShape");
        for (size_t i = 0; i < m_Shapes.size(); i++)
            if (m_Shapes[i].get() == &shape)
            {
                // Erasing destroys the shape, so the caller's reference is dead afterwards. Later
                // shapes move down one index: after shape 0 of three is released, the old shape 1
                // answers to GetShape(0).
                m_Shapes.erase(m_Shapes.begin() + (ptrdiff_t)i);
                return;
            }
    }
    int GetShapeCount() const override { return (int)m_Shapes.size(); }
    PhysicsShape* GetShape(int index) const override
    {
        // An index below zero or past the end gives null. The sign is tested first, because a
        // negative index cast to size_t would become a huge one.
        return index >= 0 && index < (int)m_Shapes.size() ? m_Shapes[(size_t)index].get() : nullptr;
    }
    void* GetUserData() const override { return m_Desc.userData; }

private:
    // Joins the actor's prefix to the call, so the methods above name only the call and its
    // arguments.
    void Record(const std::string& what) { m_Kit.Record(m_Prefix + what); }

    RecordingPhysicsKit& m_Kit;
    std::string m_Prefix;
    PhysicsActorDesc m_Desc;
    Vector3f m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_AngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    bool m_Sleeping = false;
    float m_MaxAngularVelocity = -1.0f;
    Vector3f m_CenterOfMass = Vector3f(0.0f, 0.0f, 0.0f);
    std::vector<std::unique_ptr<RecordingShape>> m_Shapes;
};

// Defined here because turning a RecordingActor into a PhysicsActor reference needs the complete
// class.
PhysicsActor& RecordingShape::GetActor() const { return m_Actor; }

void RecordingShape::GetWorldBounds(Vector3f& minimum, Vector3f& maximum) const
{
    // Orientation does not enter: the offset is added in world axes and the dimensions count as
    // half extents. An actor at (1, 0, 0) with a shape offset of (0, 1, 0) and dimensions of 0.5
    // on each axis gives the bounds (0.5, 0.5, -0.5) to (1.5, 1.5, 0.5).
    const Vector3f center = m_Actor.GetGlobalPosition() + m_Desc.localPosition;
    minimum = center - m_Desc.dimensions;
    maximum = center + m_Desc.dimensions;
}

// Joints are "jointN" (N in order of creation across scenes); each keeps the last descriptor of
// its kind it was given, which the kit also appends to its lists for the tests.
class RecordingJoint : public PhysicsJoint
{
public:
    // The number is drawn by raising the kit's counter first, so the first joint is "joint1". It
    // is spent as soon as the object is built, even when the scene then refuses the joint, so a
    // gap in the names is possible.
    RecordingJoint(RecordingPhysicsKit& kit, const PhysicsRevoluteJointDesc& desc)
        : m_Kit(kit), m_Type(kPhysicsJointRevolute), m_Revolute(desc), m_Name("joint" + std::to_string(++kit.jointNumber))
    {}
    RecordingJoint(RecordingPhysicsKit& kit, const PhysicsDistanceJointDesc& desc)
        : m_Kit(kit), m_Type(kPhysicsJointDistance), m_Distance(desc), m_Name("joint" + std::to_string(++kit.jointNumber))
    {}
    // Tells which of the two stored descriptors is the live one. The other keeps its default
    // values, and the methods below check the type before they touch either.
    PhysicsJointType GetType() const override { return m_Type; }
    int GetState() const override { return kPhysicsJointSimulating; }
    void* GetUserData() const override { return m_Type == kPhysicsJointRevolute ? m_Revolute.userData : m_Distance.userData; }
    void SaveToDesc(PhysicsRevoluteJointDesc& desc) const override
    {
        m_Kit.Record(m_Name + ".saveToDesc");
        // Asked for the other kind, the joint logs the call but leaves the caller's descriptor as
        // it was.
        if (m_Type == kPhysicsJointRevolute)
            desc = m_Revolute;
    }
    void LoadFromDesc(const PhysicsRevoluteJointDesc& desc) override
    {
        m_Kit.Record(m_Name + ".loadFromDesc");
        // The kit's list receives every descriptor passed in, even one whose kind does not match
        // the joint. The match is checked only for the joint's own copy.
        m_Kit.revoluteDescs.push_back(desc);
        if (m_Type == kPhysicsJointRevolute)
            m_Revolute = desc;
    }
    void SaveToDesc(PhysicsDistanceJointDesc& desc) const override
    {
        m_Kit.Record(m_Name + ".saveToDesc");
        if (m_Type == kPhysicsJointDistance)
            desc = m_Distance;
    }
    void LoadFromDesc(const PhysicsDistanceJointDesc& desc) override
    {
        m_Kit.Record(m_Name + ".loadFromDesc");
        m_Kit.distanceDescs.push_back(desc);
        if (m_Type == kPhysicsJointDistance)
            m_Distance = desc;
    }
    const std::string& Name() const { return m_Name; }

private:
    RecordingPhysicsKit& m_Kit;
    PhysicsJointType m_Type;
    PhysicsRevoluteJointDesc m_Revolute;
    PhysicsDistanceJointDesc m_Distance;
    std::string m_Name;
};

// One scene with its materials, actors and joints, all of which it owns through unique pointers.
// Raycast answers, object counts and the refusal switches are read from the kit, so a test steers
// them there, and nothing here computes physics.
class RecordingScene : public PhysicsScene
{
public:
    RecordingScene(RecordingPhysicsKit& kit, int number) : m_Kit(kit), m_Name("scene" + std::to_string(number))
    {
        // The collision table has no initializer of its own, so it is filled here. All group pairs
        // collide until SetGroupCollisionFlag says otherwise.
        for (auto& row : m_GroupCollide)
            for (bool& flag : row)
                flag = true;
        // Index 0 is taken by a default material from the start, so the first one a caller creates
        // gets index 1. Nothing is logged for it.
        m_Materials.emplace_back(new RecordingMaterial(kit, 0, PhysicsMaterialDesc()));
    }
    const std::string& Name() const { return m_Name; }

    void SetGravity(const Vector3f& gravity) override
    {
        Record("setGravity " + RecordingPhysicsKit::Vector(gravity));
        m_Gravity = gravity;
    }
    Vector3f GetGravity() const override { return m_Gravity; }
    void SetTiming(float maxTimestep, uint32_t maxIterations, int method) override
    {
        // The timing is only logged. No getter or Simulate call reads it back.
        Record("setTiming " + RecordingPhysicsKit::Float(maxTimestep) + " " + std::to_string(maxIterations) + " " + std::to_string(method));
    }
    void SetActorGroupPairFlags(uint16_t a, uint16_t b, uint32_t flags) override
    {
        Record("setActorGroupPairFlags " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(flags));
        // Groups of 32 and above are logged but not stored, since the table has 32 rows and
        // columns. The getter answers 0 for them.
        if (a < 32 && b < 32)
            m_PairFlags[a][b] = flags;
    }
    uint32_t GetActorGroupPairFlags(uint16_t a, uint16_t b) const override { return a < 32 && b < 32 ? m_PairFlags[a][b] : 0; }
    void SetGroupCollisionFlag(uint16_t a, uint16_t b, bool collide) override
    {
        Record("setGroupCollisionFlag " + std::to_string(a) + " " + std::to_string(b) + " " + (collide ? "1" : "0"));
        // Written both ways, so the order of the two groups does not matter to the getter. Turning
        // off (2, 5) also turns off (5, 2).
        if (a < 32 && b < 32)
            m_GroupCollide[a][b] = m_GroupCollide[b][a] = collide;
    }
    // A group outside the table counts as colliding, which agrees with the starting state of the
    // pairs inside it.
    bool GetGroupCollisionFlag(uint16_t a, uint16_t b) const override { return a < 32 && b < 32 ? m_GroupCollide[a][b] : true; }

    PhysicsMaterial* CreateMaterial(const PhysicsMaterialDesc& desc) override
    {
        Record("createMaterial " + RecordingMaterial::Describe(desc));
        if (!desc.IsValid())
            return nullptr;
        // The size before the insertion becomes the index, which keeps index and slot equal. With
        // the default material and two others present the size is 3, so the new material is number
        // 3. An invalid descriptor returns earlier and uses up no index.
        m_Materials.emplace_back(new RecordingMaterial(m_Kit, (uint16_t)m_Materials.size(), desc));
        return m_Materials.back().get();
    }
    PhysicsMaterial* GetMaterialFromIndex(uint16_t index) override
    {
        // The slot of a released material holds an empty pointer, so its index gives null just
        // like one past the end.
        return index < m_Materials.size() ? m_Materials[index].get() : nullptr;
    }
    void ReleaseMaterial(PhysicsMaterial& material) override
    {
        Record("releaseMaterial " + std::to_string(material.GetMaterialIndex()));
        // Indices are never reused while the scene lives, as the kit's are not.
        for (auto& owned : m_Materials)
            if (owned.get() == &material && material.GetMaterialIndex() != 0)
                m_Released.push_back(std::move(owned));
    }

    // Logs the actor ("createActor <mass> <position> <group> <shape count>") and each shape
    // ("createActor.shape <type> <dimensions> <local position> <group> <material> <flags>").
    PhysicsActor* CreateActor(const PhysicsActorDesc& desc) override
    {
        Record("createActor " + RecordingPhysicsKit::Float(desc.mass) + " " + RecordingPhysicsKit::Vector(desc.position) + " " +
               std::to_string(desc.group) + " " + std::to_string(desc.shapeCount));
        // The count for the log loop is held between 0 and the maximum, while the createActor line
        // shows the number as given. A count of -2 thus logs "-2" and no shape lines.
        const int count = desc.shapeCount < 0                           ? 0
                          : desc.shapeCount > kPhysicsMaxShapesPerActor ? kPhysicsMaxShapesPerActor
                                                                        : desc.shapeCount;
        for (int i = 0; i < count; i++)
        {
            const PhysicsShapeDesc& shape = desc.shapes[i];
            Record("createActor.shape " + std::to_string(shape.type) + " " + RecordingPhysicsKit::Vector(shape.dimensions) + " " +
                   RecordingPhysicsKit::Vector(shape.localPosition) + " " + std::to_string(shape.group) + " " +
                   std::to_string(shape.materialIndex) + " " + std::to_string(shape.flags) + MeshSuffix(shape) + PoseSuffix(shape));
        }
        // The refusal comes after the logging, so a test can read the whole descriptor of an actor
        // that was refused.
        if (m_Kit.refuseActors)
            return nullptr;
        m_Actors.push_back(std::make_unique<RecordingActor>(m_Kit, m_Name, desc));
        return m_Actors.back().get();
    }
    void ReleaseActor(PhysicsActor& actor) override
    {
        // Written whether or not the actor belongs to this scene. When it does, erasing it
        // destroys the actor together with its shapes.
        Record("releaseActor");
        for (size_t i = 0; i < m_Actors.size(); i++)
            if (m_Actors[i].get() == &actor)
                m_Actors.erase(m_Actors.begin() + (ptrdiff_t)i);
    }

    PhysicsJoint* CreateJoint(const PhysicsRevoluteJointDesc& desc) override
    {
        // The descriptor enters the kit's list before AddJoint decides, so the list also holds
        // those of refused joints. Only the first actor is passed on, as it is the one that must
        // not be null.
        m_Kit.revoluteDescs.push_back(desc);
        return AddJoint(std::make_unique<RecordingJoint>(m_Kit, desc), desc.actors[0]);
    }
    PhysicsJoint* CreateJoint(const PhysicsDistanceJointDesc& desc) override
    {
        m_Kit.distanceDescs.push_back(desc);
        return AddJoint(std::make_unique<RecordingJoint>(m_Kit, desc), desc.actors[0]);
    }
    void ReleaseJoint(PhysicsJoint& joint) override
    {
        for (size_t i = 0; i < m_Joints.size(); i++)
            if (m_Joints[i].get() == &joint)
            {
                // Logged only for a joint this scene owns, and before the erase, because the name
                // is gone once the joint is destroyed.
                Record("releaseJoint " + m_Joints[i]->Name());
                m_Joints.erase(m_Joints.begin() + (ptrdiff_t)i);
                return;
            }
    }

    void SetUserTriggerReport(PhysicsTriggerReport* report) override
    {
        Record(std::string("setUserTriggerReport ") + (report ? "object" : "null"));
        // The report objects are kept as bare pointers and are not owned. The scene does not call
        // them itself; a test fetches them through the getters and fires the events.
        m_Trigger = report;
    }
    PhysicsTriggerReport* GetUserTriggerReport() const override { return m_Trigger; }
    void SetUserContactReport(PhysicsContactReport* report) override
    {
        Record(std::string("setUserContactReport ") + (report ? "object" : "null"));
        m_Contact = report;
    }
    PhysicsContactReport* GetUserContactReport() const override { return m_Contact; }
    void SetUserNotify(PhysicsUserNotify* notify) override
    {
        Record(std::string("setUserNotify ") + (notify ? "object" : "null"));
        m_Notify = notify;
    }
    PhysicsUserNotify* GetUserNotify() const override { return m_Notify; }

    PhysicsShape* RaycastClosestShape(const PhysicsRay& ray, PhysicsShapesType shapes, PhysicsRaycastHit& hit, uint32_t groups,
                                      float maxDistance, uint32_t hintFlags) override
    {
        // The query is written out in full, but none of its limits filter the answer, which is
        // decided by the kit's nextHit alone.
        Record("raycastClosestShape " + RecordingPhysicsKit::Vector(ray.origin) + " " + RecordingPhysicsKit::Vector(ray.direction) + " " +
               std::to_string(shapes) + " " + std::to_string(groups) + " " + RecordingPhysicsKit::Float(maxDistance) + " " +
               std::to_string(hintFlags));
        // With no shape in nextHit the ray misses, and the caller's hit structure is left
        // untouched. A prepared hit is not used up: it answers each query until the test changes
        // it.
        if (m_Kit.nextHit.shape == nullptr)
            return nullptr;
        hit = m_Kit.nextHit;
        return hit.shape;
    }
    bool RaycastAnyShape(const PhysicsRay& ray, PhysicsShapesType shapes, uint32_t groups, float maxDistance) override
    {
        Record("raycastAnyShape " + RecordingPhysicsKit::Vector(ray.origin) + " " + RecordingPhysicsKit::Vector(ray.direction) + " " +
               std::to_string(shapes) + " " + std::to_string(groups) + " " + RecordingPhysicsKit::Float(maxDistance));
        // Shares nextHit with RaycastClosestShape, so both queries agree on whether there is a
        // hit.
        return m_Kit.nextHit.shape != nullptr;
    }

    // The counts are numbers that the test sets on the kit, not the sizes of the scene's own
    // lists, and each scene gives the same answer.
    uint32_t GetActorCount() const override { return m_Kit.actorCount; }
    uint32_t GetStaticShapeCount() const override { return m_Kit.staticShapeCount; }
    uint32_t GetJointCount() const override { return m_Kit.jointCount; }

    void Simulate(float elapsedTime) override
    {
        Record("simulate " + RecordingPhysicsKit::Float(elapsedTime));
        // The hook stands in for the simulation step, so a test can move actors or fire reports
        // from it. It runs after the line above is logged, which puts its own calls between
        // "simulate" and a later "fetchResults".
        if (m_Kit.onSimulate)
            m_Kit.onSimulate(*this);
    }
    void FlushStream() override { Record("flushStream"); }
    bool FetchResults(uint32_t status, bool block) override
    {
        Record("fetchResults " + std::to_string(status) + (block ? " 1" : " 0"));
        // Results are ready at once, whether or not the caller asked to block, so a polling loop
        // ends on its first try.
        return true;
    }
    void FlushCaches() override { Record("flushCaches"); }

private:
    void Record(const std::string& what) { m_Kit.Record(m_Name + "." + what); }
    PhysicsJoint* AddJoint(std::unique_ptr<RecordingJoint> joint, PhysicsActor* actor0)
    {
        // Logged before the check of the actor, so a refused joint still appears with its name.
        Record("createJoint " + std::string(joint->GetType() == kPhysicsJointRevolute ? "revolute " : "distance ") + joint->Name());
        // On this return the unique pointer still owns the joint and destroys it, so nothing is
        // left behind in the scene.
        if (actor0 == nullptr)
            return nullptr;
        m_Joints.push_back(std::move(joint));
        return m_Joints.back().get();
    }

    RecordingPhysicsKit& m_Kit;
    // Fixed at construction and used as the prefix of the scene's log lines and of those of its
    // actors.
    std::string m_Name;
    Vector3f m_Gravity = Vector3f(0.0f, 0.0f, 0.0f);
    uint32_t m_PairFlags[32][32] = {};
    bool m_GroupCollide[32][32];
    std::vector<std::unique_ptr<RecordingMaterial>> m_Materials;
    std::vector<std::unique_ptr<RecordingMaterial>> m_Released;
    PhysicsTriggerReport* m_Trigger = nullptr;
    PhysicsContactReport* m_Contact = nullptr;
    PhysicsUserNotify* m_Notify = nullptr;
    std::vector<std::unique_ptr<RecordingActor>> m_Actors;
    std::vector<std::unique_ptr<RecordingJoint>> m_Joints;
};

// Owner of the scenes, meshes and skeletons. Each create method stores the object and hands out a
// bare pointer, and the matching release method finds it by address. The live counters of the kit
// move along with the stored meshes and skeletons.
class RecordingSDK : public PhysicsSDK
{
public:
    explicit RecordingSDK(RecordingPhysicsKit& kit) : m_Kit(kit) {}
    bool SetParameter(int parameter, float value) override
    {
        m_Kit.Record("sdk.setParameter " + std::to_string(parameter) + " " + RecordingPhysicsKit::Float(value));
        // A parameter out of range is logged and refused with false, so it cannot write outside
        // the array.
        if (parameter < 0 || parameter >= kPhysicsParamCount)
            return false;
        m_Parameters[parameter] = value;
        return true;
    }
    float GetParameter(int parameter) const override
    {
        // An unknown parameter reads as 0, the same as one that has not been set yet.
        return parameter >= 0 && parameter < kPhysicsParamCount ? m_Parameters[parameter] : 0.0f;
    }
    PhysicsScene* CreateScene(const PhysicsSceneDesc& desc) override
    {
        // The number comes from the length of the kit's scene list, which does not shrink when a
        // scene is released. With two scenes made and the first released, the next one is
        // "scene3".
        m_Scenes.emplace_back(new RecordingScene(m_Kit, (int)m_Kit.scenes.size() + 1));
        m_Kit.scenes.push_back(m_Scenes.back().get());
        m_Kit.Record("sdk.createScene " + m_Scenes.back()->Name() + " " + RecordingPhysicsKit::Vector(desc.gravity) + " " +
                     RecordingPhysicsKit::Float(desc.maxTimestep) + " " + std::to_string(desc.maxIterations) + " " +
                     std::to_string(desc.flags));
        return m_Scenes.back().get();
    }
    void ReleaseScene(PhysicsScene& scene) override
    {
        for (size_t i = 0; i < m_Scenes.size(); i++)
            if (m_Scenes[i].get() == &scene)
            {
                m_Kit.Record("sdk.releaseScene " + m_Scenes[i]->Name());
                // The entry is blanked rather than removed. This keeps the numbering of later
                // scenes right, and also the controller manager's lookup, which derives a scene's
                // name from its place in this list. The loop variable is a reference to the
                // pointer so that the list itself changes.
                for (PhysicsScene*& listed : m_Kit.scenes)
                    if (listed == &scene)
                        listed = nullptr;
                // Destroys the scene with all it owns, so it must come after the log line and the
                // comparisons above.
                m_Scenes.erase(m_Scenes.begin() + (ptrdiff_t)i);
                return;
            }
    }
    PhysicsTriangleMesh* CreateTriangleMesh(const PhysicsTriangleMeshDesc& desc) override
    {
        m_Kit.Record("sdk.createTriangleMesh " + std::to_string(desc.pointCount) + " " + std::to_string(desc.triangleCount));
        // Creating straight from a descriptor gives no mesh. Only the overload that reads a cooked
        // stream does.
        return nullptr;
    }
    void ReleaseTriangleMesh(PhysicsTriangleMesh& mesh) override
    {
        for (size_t i = 0; i < m_Triangles.size(); i++)
            if (m_Triangles[i].get() == &mesh)
            {
                m_Kit.Record("sdk.releaseTriangleMesh " + m_Triangles[i]->Name());
                m_Triangles.erase(m_Triangles.begin() + (ptrdiff_t)i);
                m_Kit.liveMeshes--;
                return;
            }
        // Reached when the mesh is not in the list. The line then carries no name, and the live
        // count is not lowered.
        m_Kit.Record("sdk.releaseTriangleMesh");
    }
    PhysicsTriangleMesh* CreateTriangleMesh(PhysicsStream& cooked) override
    {
        // Both dwords are read before the tag is judged, in the order in which CookTriangleMesh
        // stored them. A refused stream has therefore moved on by the same amount as an accepted
        // one.
        const uint32_t tag = cooked.ReadDword();
        const uint32_t triangles = cooked.ReadDword();
        if (tag != kFakeTriangleTag)
        {
            m_Kit.Record("sdk.createTriangleMesh stream null");
            return nullptr;
        }
        // The number is raised only here, after the tag has matched, so a refused stream leaves no
        // gap in the mesh names.
        m_Triangles.emplace_back(new RecordingTriangleMesh(++m_MeshNumber, triangles));
        m_Kit.liveMeshes++;
        m_Kit.Record("sdk.createTriangleMesh stream " + m_Triangles.back()->Name());
        return m_Triangles.back().get();
    }
    PhysicsConvexMesh* CreateConvexMesh(PhysicsStream& cooked) override
    {
        const uint32_t tag = cooked.ReadDword();
        const uint32_t points = cooked.ReadDword();
        // A triangle stream fails here in the same way as a convex one does above, and nothing is
        // counted or stored.
        if (tag != kFakeConvexTag)
        {
            m_Kit.Record("sdk.createConvexMesh stream null");
            return nullptr;
        }
        m_Convexes.emplace_back(new RecordingConvexMesh(++m_MeshNumber, points));
        m_Kit.liveMeshes++;
        m_Kit.Record("sdk.createConvexMesh stream " + m_Convexes.back()->Name());
        return m_Convexes.back().get();
    }
    // Logged as "sdk.createCCDSkeleton <points> <triangles> <point stride> <triangle stride>
    // <flags> skeletonN"; the geometry is kept in the kit's list.
    PhysicsCCDSkeleton* CreateCCDSkeleton(const PhysicsCookMeshDesc& mesh) override
    {
        std::string line = "sdk.createCCDSkeleton " + std::to_string(mesh.pointCount) + " " + std::to_string(mesh.triangleCount) + " " +
                           std::to_string(mesh.pointStride) + " " + std::to_string(mesh.triangleStride) + " " + std::to_string(mesh.flags);
        // A stride of 12 bytes means three 4-byte values packed without a gap, and the loops below
        // rely on it when they treat the data as plain arrays. Any other layout or a null array is
        // logged with " null" and refused.
        if (mesh.pointStride != 12 || mesh.triangleStride != 12 || mesh.points == nullptr || mesh.triangles == nullptr)
        {
            m_Kit.Record(line + " null");
            return nullptr;
        }
        RecordingPhysicsKit::SkeletonGeometry geometry;
        const float* points = static_cast<const float*>(mesh.points);
        // Point i begins at float 3 * i, so point 2 is read from the floats 6, 7 and 8.
        for (uint32_t i = 0; i < mesh.pointCount; i++)
            geometry.points.push_back(Vector3f(points[3 * i], points[3 * i + 1], points[3 * i + 2]));
        const uint32_t* triangles = static_cast<const uint32_t*>(mesh.triangles);
        // The indices are 32-bit here, three to a triangle: 4 triangles copy 12 values. The cast
        // to size_t widens the product on 64-bit platforms.
        geometry.indices.assign(triangles, triangles + 3 * (size_t)mesh.triangleCount);
        // Copied, so the caller may free its arrays after the call. The list entry stays when the
        // skeleton is released; only liveSkeletons goes down again.
        m_Kit.skeletons.push_back(geometry);
        m_Skeletons.emplace_back(new RecordingCCDSkeleton(++m_SkeletonNumber, mesh.triangleCount));
        m_Kit.liveSkeletons++;
        m_Kit.Record(line + " " + m_Skeletons.back()->Name());
        return m_Skeletons.back().get();
    }
    void ReleaseCCDSkeleton(PhysicsCCDSkeleton& skeleton) override
    {
        for (size_t i = 0; i < m_Skeletons.size(); i++)
            if (m_Skeletons[i].get() == &skeleton)
            {
                m_Kit.Record("sdk.releaseCCDSkeleton " + m_Skeletons[i]->Name());
                m_Skeletons.erase(m_Skeletons.begin() + (ptrdiff_t)i);
                m_Kit.liveSkeletons--;
                return;
            }
        m_Kit.Record("sdk.releaseCCDSkeleton");
    }
    void ReleaseConvexMesh(PhysicsConvexMesh& mesh) override
    {
        for (size_t i = 0; i < m_Convexes.size(); i++)
            if (m_Convexes[i].get() == &mesh)
            {
                m_Kit.Record("sdk.releaseConvexMesh " + m_Convexes[i]->Name());
                m_Convexes.erase(m_Convexes.begin() + (ptrdiff_t)i);
                m_Kit.liveMeshes--;
                return;
            }
        m_Kit.Record("sdk.releaseConvexMesh");
    }
    void Release() override
    {
        m_Kit.Record("sdk.release");
        // Cleared so that the kit's destructor does not delete this object a second time. It must
        // happen before the delete, since m_Kit is itself a member of the object going away.
        m_Kit.sdk = nullptr;
        delete this;
    }

private:
    RecordingPhysicsKit& m_Kit;
    float m_Parameters[kPhysicsParamCount] = {};
    std::vector<std::unique_ptr<RecordingScene>> m_Scenes;
    std::vector<std::unique_ptr<RecordingTriangleMesh>> m_Triangles;
    std::vector<std::unique_ptr<RecordingConvexMesh>> m_Convexes;
    int m_MeshNumber = 0;
    std::vector<std::unique_ptr<RecordingCCDSkeleton>> m_Skeletons;
    int m_SkeletonNumber = 0;
};

std::string CookFlags(uint32_t flags) { return std::to_string(flags); }

// The coordinates are cast to float so that positions print in the same form as vectors elsewhere
// in the log.
std::string Position(const PhysicsExtendedVec3& p)
{
    return RecordingPhysicsKit::Float((float)p.x) + " " + RecordingPhysicsKit::Float((float)p.y) + " " +
           RecordingPhysicsKit::Float((float)p.z);
}

// A capsule controller that stores its descriptor and owns an actor to stand for it. The actor is
// not in the scene's list, so the scene's ReleaseActor does not find it; it goes when the
// controller goes.
class RecordingController : public PhysicsController
{
public:
    RecordingController(RecordingPhysicsKit& kit, const std::string& scene, const PhysicsCapsuleControllerDesc& desc)
        : m_Kit(kit), m_Desc(desc), m_Name("controller" + std::to_string(++kit.controllerNumber))
    {
        PhysicsActorDesc actor;
        // Any mass above zero makes the actor dynamic, and the kinematic flag then marks it as
        // moved by its controller. Code that inspects GetActor sees a kinematic body with one
        // capsule.
        actor.mass = 1.0f;
        actor.bodyFlags = kPhysicsBodyKinematic;
        actor.position = Vector3f((float)desc.position.x, (float)desc.position.y, (float)desc.position.z);
        actor.shapeCount = 1;
        actor.shapes[0].type = kPhysicsShapeCapsule;
        // For a capsule the dimensions hold radius, then height, and the third value is unused.
        // Radius 0.5 and height 1.2 become (0.5, 1.2, 0).
        actor.shapes[0].dimensions = Vector3f(desc.radius, desc.height, 0.0f);
        // The scene's name goes in as the prefix, so calls on this actor are logged as
        // "sceneN.actor." lines, not under the controller's name.
        m_Actor = std::make_unique<RecordingActor>(kit, scene, actor);
    }
    PhysicsExtendedVec3 GetPosition() const override { return m_Desc.position; }
    bool SetPosition(const PhysicsExtendedVec3& position) override
    {
        m_Kit.Record(m_Name + ".setPosition " + Position(position));
        m_Desc.position = position;
        // The setters of a controller accept any value and report success, so a caller's failure
        // path is not reached through them.
        return true;
    }
    PhysicsActor& GetActor() const override { return *m_Actor; }
    bool SetRadius(float radius) override
    {
        m_Kit.Record(m_Name + ".setRadius " + RecordingPhysicsKit::Float(radius));
        m_Desc.radius = radius;
        return true;
    }
    bool SetHeight(float height) override
    {
        m_Kit.Record(m_Name + ".setHeight " + RecordingPhysicsKit::Float(height));
        m_Desc.height = height;
        return true;
    }
    void SetCollision(bool enabled) override { m_Kit.Record(m_Name + ".setCollision " + (enabled ? "1" : "0")); }
    void* GetUserData() const override { return m_Desc.userData; }
    // Gives the kit access to the hit callback for ReportShapeHit and ReportControllerHit.
    const PhysicsCapsuleControllerDesc& Desc() const { return m_Desc; }
    const std::string& Name() const { return m_Name; }

private:
    RecordingPhysicsKit& m_Kit;
    PhysicsCapsuleControllerDesc m_Desc;
    std::string m_Name;
    std::unique_ptr<RecordingActor> m_Actor;
};

// Logs "controllerManager.createController <scene> <position> <slope> <skin> <step> <mode>
// <radius> <height> <callback|null>", "controllerManager.releaseController controllerN" and
// "controllerManager.updateControllers".
class RecordingControllerManager : public PhysicsControllerManager
{
public:
    explicit RecordingControllerManager(RecordingPhysicsKit& kit) : m_Kit(kit) {}
    PhysicsController* CreateController(PhysicsScene& scene, const PhysicsCapsuleControllerDesc& desc) override
    {
        using K = RecordingPhysicsKit;
        // Stays "scene?" when the scene is not in the kit's list. Otherwise the name follows from
        // the place in that list, so slot 1 gives "scene2", which agrees with the number
        // CreateScene gave it.
        std::string sceneName = "scene?";
        for (size_t i = 0; i < m_Kit.scenes.size(); i++)
            if (m_Kit.scenes[i] == &scene)
                sceneName = "scene" + std::to_string(i + 1);
        m_Kit.Record("controllerManager.createController " + sceneName + " " + Position(desc.position) + " " + K::Float(desc.slopeLimit) +
                     " " + K::Float(desc.skinWidth) + " " + K::Float(desc.stepOffset) + " " + std::to_string(desc.interactionMode) + " " +
                     K::Float(desc.radius) + " " + K::Float(desc.height) + (desc.callback != nullptr ? " callback" : " null"));
        // Kept before the refusal is checked, so a test can also inspect the descriptor of a
        // controller that was refused.
        m_Kit.controllerDescs.push_back(desc);
        if (m_Kit.refuseControllers)
            return nullptr;
        m_Controllers.push_back(std::make_unique<RecordingController>(m_Kit, sceneName, desc));
        // The kit's list is a second, non-owning view of the same controllers for the tests.
        // ReleaseController must take each one out of both.
        m_Kit.controllers.push_back(m_Controllers.back().get());
        return m_Controllers.back().get();
    }
    void ReleaseController(PhysicsController& controller) override
    {
        for (size_t i = 0; i < m_Controllers.size(); i++)
            if (m_Controllers[i].get() == &controller)
            {
                m_Kit.Record("controllerManager.releaseController " + m_Controllers[i]->Name());
                // This relies on CreateController having entered the same pointer in the kit's
                // list. It must run before the next line, which destroys the controller.
                m_Kit.controllers.erase(std::find(m_Kit.controllers.begin(), m_Kit.controllers.end(), &controller));
                m_Controllers.erase(m_Controllers.begin() + (ptrdiff_t)i);
                return;
            }
    }
    uint32_t GetControllerCount() const override { return (uint32_t)m_Controllers.size(); }
    void UpdateControllers() override
    {
        m_Kit.Record("controllerManager.updateControllers");
        // Lets a test act in the middle of the update, for example by reporting hits. The log line
        // comes first, so what the hook causes is listed after it.
        if (m_Kit.onUpdateControllers)
            m_Kit.onUpdateControllers();
    }

private:
    RecordingPhysicsKit& m_Kit;
    std::vector<std::unique_ptr<RecordingController>> m_Controllers;
};
}

RecordingPhysicsKit::RecordingPhysicsKit() {}

// The manager lives in memory from the caller's allocator, so it is torn down through
// ReleaseControllerManager, and that allocator must still exist at this point. The SDK object was
// made with new and is deleted through its own type. Deleting it directly skips Release, so no
// "sdk.release" line is written.
RecordingPhysicsKit::~RecordingPhysicsKit()
{
    if (controllerManager != nullptr)
        ReleaseControllerManager(*controllerManager);
    if (sdk != nullptr)
        delete static_cast<RecordingSDK*>(sdk);
}

PhysicsSDK* RecordingPhysicsKit::CreatePhysicsSDK(uint32_t version, PhysicsKitAllocator* kitAllocator, PhysicsKitOutputStream* kitStream,
                                                  const PhysicsSDKDesc& desc)
{
    char words[160];
    // The pointer arguments are logged only as present or null, because addresses would differ
    // from run to run and could not be compared by a test.
    snprintf(words, sizeof words, "%u %u %u %u 0x%X %u 0x%X", desc.pageSize, desc.pageMax, desc.convexMax, desc.threadMask, desc.flags,
             desc.cacheSize, desc.cpuMask);
    char versionText[16];
    // Padded to eight hex digits, so version 0x123 prints as "0x00000123".
    snprintf(versionText, sizeof versionText, "0x%08X", version);
    Record(std::string("createSDK ") + versionText + " " + words + (kitAllocator ? " allocator" : " null") +
           (kitStream ? " stream" : " null"));
    // Both pointers are kept even when the SDK is refused below, so a test can check what was
    // passed in that case too.
    allocator = kitAllocator;
    stream = kitStream;
    if (refuseSDK)
        return nullptr;
    sdk = new RecordingSDK(*this);
    return sdk;
}

bool RecordingPhysicsKit::InitCooking(PhysicsKitAllocator* kitAllocator, PhysicsKitOutputStream* kitStream)
{
    Record(std::string("initCooking") + (kitAllocator ? " allocator" : " null") + (kitStream ? " stream" : " null"));
    // The answer depends on the switch alone. Unlike CreatePhysicsSDK, the two pointers are logged
    // but not kept.
    return !refuseCooking;
}

void RecordingPhysicsKit::CloseCooking() { Record("closeCooking"); }

void RecordingPhysicsKit::KeepCooked(const PhysicsCookMeshDesc& desc)
{
    // Starting from an empty object means that only the latest cooking call is held, with nothing
    // left over from an earlier mesh.
    cooked = CookedGeometry();
    cooked.flags = desc.flags;
    cooked.triangleStride = desc.triangleStride;
    const uint8_t* points = static_cast<const uint8_t*>(desc.points);
    // A null array skips the loop whatever the count says, and the same holds for the indices
    // below.
    for (uint32_t i = 0; points != nullptr && i < desc.pointCount; i++)
    {
        Vector3f point;
        // Copied byte by byte since the caller's stride may place points at addresses not aligned
        // for floats. With a stride of 20, point 3 is read from byte 60.
        memcpy(&point, points + (size_t)i * desc.pointStride, sizeof point);
        cooked.points.push_back(point);
    }
    const uint8_t* triangles = static_cast<const uint8_t*>(desc.triangles);
    for (uint32_t i = 0; triangles != nullptr && i < desc.triangleCount * 3; i++)
    {
        uint16_t index;
        // Indices are read as 16-bit values: i / 3 picks the triangle and i % 3 its corner. With a
        // stride of 6, i = 4 is corner 1 of triangle 1, read from byte 6 + 2 = 8.
        memcpy(&index, triangles + (size_t)(i / 3) * desc.triangleStride + (i % 3) * 2, sizeof index);
        cooked.indices.push_back(index);
    }
}

bool RecordingPhysicsKit::CookTriangleMesh(const PhysicsCookMeshDesc& desc, PhysicsStream& output)
{
    Record("cookTriangleMesh " + std::to_string(desc.pointCount) + " " + std::to_string(desc.triangleCount) + " " +
           std::to_string(desc.pointStride) + " " + std::to_string(desc.triangleStride) + " " + CookFlags(desc.flags));
    // The geometry is captured before the refusal, so a failed cooking still leaves it for
    // inspection.
    KeepCooked(desc);
    if (refuseMeshCooking)
        return false;
    // Tag first, count second: CreateTriangleMesh reads them back in this order. When cooking is
    // refused, nothing is written to the stream.
    output.StoreDword(kFakeTriangleTag).StoreDword(desc.triangleCount);
    return true;
}

bool RecordingPhysicsKit::CookConvexMesh(const PhysicsCookMeshDesc& desc, PhysicsStream& output)
{
    Record("cookConvexMesh " + std::to_string(desc.pointCount) + " " + std::to_string(desc.triangleCount) + " " +
           std::to_string(desc.pointStride) + " " + std::to_string(desc.triangleStride) + " " + CookFlags(desc.flags));
    KeepCooked(desc);
    if (refuseMeshCooking)
        return false;
    // A convex mesh carries its point count where a triangle mesh carries its triangle count,
    // since that is what GetPointCount has to answer later.
    output.StoreDword(kFakeConvexTag).StoreDword(desc.pointCount);
    return true;
}

PhysicsControllerManager* RecordingPhysicsKit::CreateControllerManager(PhysicsKitAllocator* kitAllocator)
{
    Record(std::string("createControllerManager") + (kitAllocator ? " allocator" : " null"));
    // Remembered because ReleaseControllerManager must give the memory back to the same allocator.
    // Without one there is nowhere to build the manager, and the call returns null.
    controllerAllocator = kitAllocator;
    if (kitAllocator == nullptr)
        return nullptr;
    void* memory = kitAllocator->Allocate(sizeof(RecordingControllerManager), __FILE__, __LINE__);
    // Built in place in the allocator's memory, so an allocator that counts its blocks sees this
    // one. Such an object must not be passed to delete.
    controllerManager = new (memory) RecordingControllerManager(*this);
    return controllerManager;
}

void RecordingPhysicsKit::ReleaseControllerManager(PhysicsControllerManager& manager)
{
    Record("releaseControllerManager");
    // The destructor is called by hand as the counterpart of the placement new, and it has to run
    // before the memory is freed.
    manager.~PhysicsControllerManager();
    controllerAllocator->Free(&manager);
    controllerManager = nullptr;
    // The entries would otherwise point to controllers that went away with their manager.
    controllers.clear();
}

int RecordingPhysicsKit::ReportShapeHit(PhysicsController& controller, PhysicsShape& shape, const Vector3f& point, const Vector3f& normal,
                                        const Vector3f& direction, float length)
{
    // The cast expects a controller made by this kit. The callback is the one from its creation
    // descriptor.
    PhysicsControllerHitReport* report = static_cast<RecordingController&>(controller).Desc().callback;
    if (report == nullptr)
        return -1;
    PhysicsControllerShapeHit hit;
    hit.controller = &controller;
    hit.shape = &shape;
    hit.worldPos.x = point.x;
    hit.worldPos.y = point.y;
    hit.worldPos.z = point.z;
    hit.worldNormal = normal;
    hit.dir = direction;
    hit.length = length;
    // The callback's own answer is passed back, so a test can check which action it chose for the
    // hit.
    return report->OnShapeHit(hit);
}

int RecordingPhysicsKit::ReportControllerHit(PhysicsController& controller, PhysicsController& other)
{
    PhysicsControllerHitReport* report = static_cast<RecordingController&>(controller).Desc().callback;
    return report != nullptr ? report->OnControllerHit(controller, other) : -1;
}

bool RecordingPhysicsKit::BreakJoint(PhysicsScene& scene, PhysicsJoint& joint, float impulse)
{
    Record("breakJoint");
    PhysicsUserNotify* notify = scene.GetUserNotify();
    // The joint goes only if a notify object is set and its OnJointBreak returns true. In the
    // other cases it stays in the scene and the caller gets false.
    if (notify == nullptr || !notify->OnJointBreak(impulse, joint))
        return false;
    // Releasing through the scene destroys the joint and adds a "releaseJoint" line after
    // "breakJoint". When this method returns true, the caller must not use the joint again.
    scene.ReleaseJoint(joint);
    return true;
}

// Returns the matching lines in the order they were logged. The prefix is plain text, not a whole
// word: "scene1" also finds lines of "scene10", while "scene1." does not. An empty prefix returns
// the whole log.
std::vector<std::string> RecordingPhysicsKit::Calls(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& line : log)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

std::string RecordingPhysicsKit::Float(float value)
{
    char text[48];
    // The %g form drops trailing zeros and keeps six significant digits: 1.0 prints as "1", 0.1 as
    // "0.1" and 1234567 as "1.23457e+06". Expected lines in tests must be written this way, and
    // values that differ only beyond the sixth digit look the same.
    snprintf(text, sizeof text, "%g", value);
    return text;
}

// Three numbers parted by single spaces, without brackets, so (0, -9.81, 0) becomes "0 -9.81 0".
std::string RecordingPhysicsKit::Vector(const Vector3f& v) { return Float(v.x) + " " + Float(v.y) + " " + Float(v.z); }
