// The collider settings and the scaled sizes of the primitive colliders. Setters store the value
// only when it changes.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Sphere and capsule sizes never reach the kit below this.
const float kMinShapeSize = 1e-5f;
}

// Only the saved fields go back to their defaults here. A shape that already exists is not
// touched, so it keeps its old flags until it is built again or SetIsTrigger runs.
void Collider::Reset()
{
    Super::Reset();
    m_IsTrigger = false;
    m_Enabled = true;
}

// A virtual call from a destructor stays in this class, so this runs Collider's Cleanup and no
// override. A derived class that holds more than the shape must release it in its own destructor,
// as CharacterController does.
Collider::~Collider() { Cleanup(); }

// Cleanup and the Create behind CreateIfNeeded are virtual. For a CharacterController, which makes
// its controller before calling this, the first branch finds m_Shape set and keeps it, while the
// other branch releases the controller of a disabled component.
void Collider::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (IsGameObjectActive() && m_Enabled)
        CreateIfNeeded();
    else
        Cleanup();
}

// The flag must be stored before the two calls, because CreateIfNeeded reads it. Disabling
// therefore ends after Cleanup, and enabling builds a fresh shape if the game object is active.
void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    Cleanup();
    CreateIfNeeded();
}

// The result can still be null: the collider may be inactive or disabled, or Create may have given
// up, for instance because the body has no actor yet. Callers have to check it.
PhysicsShape* Collider::CreateIfNeeded()
{
    if (m_Shape == nullptr && IsGameObjectActive() && m_Enabled)
        Create();
    return m_Shape;
}

// There is no early return for an unchanged value, because CharacterController::AwakeAfterLoad
// passes m_IsTrigger back in to put the flags on a newly made shape.
void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool hitByRays = manager == nullptr || manager->GetRaycastsHitTriggers();
    // Both bits are cleared first, so turning the trigger off also makes the shape visible to rays
    // again. A trigger gets the second bit only when the manager says that rays skip triggers;
    // without a manager rays hit them.
    uint32_t flags = m_Shape->GetFlags() & ~(kPhysicsShapeFlagTrigger | kPhysicsShapeFlagDisableRaycast);
    if (trigger)
        flags |= kPhysicsShapeFlagTrigger | (hitByRays ? 0 : kPhysicsShapeFlagDisableRaycast);
    m_Shape->SetFlags(flags);
}

// The collision group is the game object's layer, the same value Create writes. It can be changed
// on a live shape, so nothing is rebuilt.
void Collider::LayersChanged()
{
    if (m_Shape != nullptr && GetGameObjectPtr() != nullptr)
        m_Shape->SetGroup((uint16_t)GetGameObject().GetLayer());
}

// Unlike ReCreate, this also builds when there is no shape yet. A collider whose Create gave up
// because its body had no actor can get its shape this way.
void Collider::ForceRecreate()
{
    if (IsGameObjectActive() && m_Enabled)
        Create();
}

// Handles the changes from the most to the least costly: another body, a new scale, then a plain
// move. The first two return after building, since Create reads body, scale and pose afresh and
// leaves nothing for the later steps.
void Collider::TransformChanged(int mask)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Shape == nullptr || (manager != nullptr && !manager->IsTransformMessageEnabled()))
        return;
    // This is the body the shape hangs on now, read from its actor. Comparing it with a new search
    // up the hierarchy shows whether a change of parent matters to physics.
    Rigidbody* body = GetRigidbody();
    // A new parent may bring another body (or none).
    if ((mask & kParentingChanged) != 0 && FindNewAttachedRigidbody() != body)
    {
        ReCreate();
        return;
    }
    // A new scale changes the geometry: the shape is built again.
    if ((mask & kScaleChanged) != 0)
    {
        Create();
        return;
    }
    Transform* transform = GetGameObject().QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    // On a body: a move relative to the body builds the shape again, which the kit re-poses and
    // re-weighs; a move of the body with its colliders changes nothing.
    if (body != nullptr)
    {
        // On the body's own game object the shape moves with the body.
        if (body->GetGameObjectPtr() == GetGameObjectPtr())
            return;
        Transform* bodyTransform = body->GetGameObject().QueryComponent<Transform>();
        Vector3f position;
        Quaternionf rotation;
        // The call is virtual, so a box or capsule includes its centre here just as Create did,
        // and the comparison below is like with like. When the pose is not finite the old shape
        // stays in place.
        if (bodyTransform == nullptr || !CalculateLocalPose(*transform, *bodyTransform, position, rotation))
            return;
        // q and -q are the same rotation.
        const bool turned = std::fabs(Dot(rotation, m_LocalRotationOnBody)) < 1.0f - 1e-6f;
        // The limits are a distance of 1e-5 (squared, 1e-10) and a turn of roughly 0.16 degrees,
        // since the dot product is the cosine of half the angle. The stored pose is the one from
        // the last build, so slow drift adds up until it crosses a limit instead of being lost.
        if (SqrMagnitude(position - m_LocalPositionOnBody) > 1e-10f || turned)
            ReCreate();
        return;
    }
    // A static actor of its own follows the Transform.
    UpdateStaticPose();
}

namespace
{
void HandleLayersChanged(Object* receiver, int, MessageData*) { static_cast<Collider*>(receiver)->LayersChanged(); }
void HandleForceRecreate(Object* receiver, int, MessageData*) { static_cast<Collider*>(receiver)->ForceRecreate(); }
// The call goes through the virtual method, so a CharacterController receives its own
// TransformChanged.
void HandleTransformChanged(Object* receiver, int, MessageData* data)
{
    static_cast<Collider*>(receiver)->TransformChanged(data->GetData<int>());
}
}

// The last argument names the parameter type each message carries. Only the transform message has
// one, the int change mask that HandleTransformChanged reads from its data; the other two handlers
// ignore theirs.
void Collider::PostInitializeClass()
{
    const int32_t classID = GetClassIDStatic();
    Velta::GameObject::RegisterMessageHandler(classID, kLayersChanged, &HandleLayersChanged, 0);
    Velta::GameObject::RegisterMessageHandler(classID, kForceRecreateCollider, &HandleForceRecreate, 0);
    Velta::GameObject::RegisterMessageHandler(classID, kTransformChanged, &HandleTransformChanged, kMessageParameterInt);
}

// Null user data on an actor marks it as the collider's own static actor; on a body's actor it
// holds the Rigidbody. GetRigidbody and ReleaseShape rely on the same rule.
void Collider::SupportedMessagesDidChange(uint32_t mask)
{
    // Only a static actor of the collider's own: a body sets its actor's group itself.
    if (m_Shape != nullptr && m_Shape->GetActor().GetUserData() == nullptr)
        m_Shape->GetActor().SetGroup(ContactNotificationGroup(mask));
}

// Turns the two corners into a centre and half extents: corners (0, 0, 0) and (2, 4, 6) give
// centre (1, 2, 3) and extents (1, 2, 3). Without a shape the result is the zero box, at the
// origin and not at the game object.
AABB Collider::GetBounds() const
{
    if (m_Shape == nullptr)
        return AABB::zero;
    Vector3f minimum, maximum;
    m_Shape->GetWorldBounds(minimum, maximum);
    return AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

// Tells which body the shape is attached to, not which one it ought to have. It is null for a
// static collider and also for one still waiting for its body's actor; FindNewAttachedRigidbody
// answers the other question.
Rigidbody* Collider::GetRigidbody() const
{
    return m_Shape != nullptr ? static_cast<Rigidbody*>(m_Shape->GetActor().GetUserData()) : nullptr;
}

// Searches the collider's own game object, then each parent in turn, and takes the nearest body
// whose game object is active. A body on an inactive object is passed over and the search goes on
// above it.
Rigidbody* Collider::FindNewAttachedRigidbody() const
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    if (Rigidbody* body = gameObject->QueryComponent<Rigidbody>(); body != nullptr && gameObject->IsActive())
        return body;
    Transform* transform = gameObject->QueryComponent<Transform>();
    for (Transform* up = transform != nullptr ? transform->GetParent() : nullptr; up != nullptr; up = up->GetParent())
    {
        Velta::GameObject* above = up->GetGameObjectPtr();
        Rigidbody* body = above != nullptr ? above->QueryComponent<Rigidbody>() : nullptr;
        if (body != nullptr && above->IsActive())
            return body;
    }
    return nullptr;
}

namespace
{
// The pose (position, rotation) of the body's Transform undone: a world pose into its frame.
bool PoseInFrame(const Transform& frame, const Vector3f& worldPosition, const Quaternionf& worldRotation, Vector3f& position,
                 Quaternionf& rotation)
{
    // For a unit quaternion the conjugate is the inverse, hence the normalizing first.
    const Quaternionf inverse = Conjugate(NormalizeSafe(frame.GetRotation()));
    const Vector3f offset = worldPosition - frame.GetPosition();
    // Rotates the offset by treating it as a quaternion with w = 0. With the frame at (1, 0, 0)
    // turned 90 degrees about Y, the world point (1, 0, -1) has offset (0, 0, -1) and lands on (1,
    // 0, 0). The frame's scale is not divided out, so the result stays in world units, as the
    // scaled shape sizes are.
    const Quaternionf local = inverse * Quaternionf(offset.x, offset.y, offset.z, 0.0f) * Conjugate(inverse);
    position = Vector3f(local.x, local.y, local.z);
    rotation = inverse * worldRotation;
    // Both outputs are already written when this returns false, so a caller must not use them
    // then.
    return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) && std::isfinite(rotation.x) &&
           std::isfinite(rotation.y) && std::isfinite(rotation.z) && std::isfinite(rotation.w);
}

const char* const kInvalidPoseMessage = "Invalid parameter because it was infinity or nan.";
}

// The centre passes through the whole Transform, scale included: at the origin, unturned and with
// scale 2, a centre of (0, 1, 0) becomes (0, 2, 0). The axis rotation stands on the right, so it
// applies before the Transform's own rotation.
void Collider::CalculateWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation) const
{
    position = transform.TransformPoint(GetLocalCenter());
    rotation = transform.GetRotation() * GetLocalAxisRotation();
}

// This version places the shape at the collider's Transform and leaves the local centre and axis
// out. Box and capsule override it with the variant below, which includes them. On the body's own
// Transform the answer is exactly the identity, with no rounding from the round trip.
bool Collider::CalculateLocalPose(const Transform& collider, const Transform& body, Vector3f& position, Quaternionf& rotation) const
{
    if (&collider == &body)
    {
        position = Vector3f(0.0f, 0.0f, 0.0f);
        rotation = Quaternionf::identity();
        return true;
    }
    if (PoseInFrame(body, collider.GetPosition(), collider.GetRotation(), position, rotation))
        return true;
    ErrorString(kInvalidPoseMessage);
    return false;
}

// Goes through world space even when both Transforms are the same, because the centre must still
// be scaled and the axis applied. With scale 2 and a centre of (0, 1, 0) on the body's own object,
// the local position is (0, 2, 0).
bool Collider::CalculateLocalPoseWithCenter(const Transform& collider, const Transform& body, Vector3f& position,
                                            Quaternionf& rotation) const
{
    Vector3f worldPosition;
    Quaternionf worldRotation;
    CalculateWorldPose(collider, worldPosition, worldRotation);
    if (PoseInFrame(body, worldPosition, worldRotation, position, rotation))
        return true;
    ErrorString(kInvalidPoseMessage);
    return false;
}

// Moves the whole actor, so it is meant for a collider with a static actor of its own;
// TransformChanged returns before this call when there is a body.
bool Collider::UpdateStaticPose()
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    if (m_Shape == nullptr || transform == nullptr)
        return false;
    Vector3f position;
    Quaternionf rotation;
    CalculateWorldPose(*transform, position, rotation);
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
    {
        ErrorString(kInvalidPoseMessage);
        return false;
    }
    PhysicsActor& actor = m_Shape->GetActor();
    actor.SetGlobalPosition(position);
    actor.SetGlobalOrientation(rotation);
    return true;
}

// Expects tightly packed points and three 32-bit indices per triangle. The caller owns the result:
// it is released with the shape in ReleaseShape, or by Create when the shape could not be made.
// Null means no skeleton.
PhysicsCCDSkeleton* Collider::MakeCCDSkeleton(const Vector3f* points, uint32_t pointCount, const uint32_t* triangles,
                                              uint32_t triangleCount)
{
    PhysicsSDK* sdk = PhysicsManager::GetSDK();
    if (sdk == nullptr)
        return nullptr;
    PhysicsCookMeshDesc mesh;
    mesh.pointCount = pointCount;
    mesh.triangleCount = triangleCount;
    mesh.pointStride = sizeof(Vector3f);
    mesh.triangleStride = 3 * sizeof(uint32_t);
    mesh.points = points;
    mesh.triangles = triangles;
    mesh.flags = 0;
    return sdk->CreateCCDSkeleton(mesh);
}

// Builds the shape in one of two ways: on the actor of the nearest active body, or on a new static
// actor. The old shape goes first, so every early return leaves the collider without one, and
// success shows only in m_Shape.
void Collider::Create()
{
    Cleanup();
    PhysicsScene* scene = PhysicsManager::GetScene();
    Velta::GameObject* gameObject = GetGameObjectPtr();
    if (scene == nullptr || gameObject == nullptr)
        return;
    // Shapes on bodies go on the body's actor; until it has one they wait for it.
    Rigidbody* body = FindNewAttachedRigidbody();
    // A later CreateIfNeeded or ForceRecreate tries again.
    if (body != nullptr && body->GetActor() == nullptr)
        return;

    // The shape part of this description serves both ways; the actor part is used only for a
    // static collider.
    PhysicsActorDesc actor;
    actor.shapeCount = 1;
    PhysicsShapeDesc& shape = actor.shapes[0];
    if (!MakeShapeGeometry(shape))
        return;
    // These are the flags SetIsTrigger puts on a live shape. Both places must follow the same
    // rule, or a rebuild would change how the trigger reacts to rays.
    if (m_IsTrigger)
    {
        shape.flags |= kPhysicsShapeFlagTrigger;
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr && !manager->GetRaycastsHitTriggers())
            shape.flags |= kPhysicsShapeFlagDisableRaycast;
    }
    // Leads from a shape the kit reports back to its component: the controller hit report casts
    // this pointer to Collider.
    shape.userData = this;
    shape.materialIndex = (uint16_t)GetMaterialIndex();
    shape.group = (uint16_t)gameObject->GetLayer();

    Transform* transform = gameObject->QueryComponent<Transform>();
    if (body != nullptr)
    {
        PhysicsActor& bodyActor = *body->GetActor();
        Transform* bodyTransform = body->GetGameObject().QueryComponent<Transform>();
        // These starting values stand only if one of the two Transforms is missing; otherwise
        // CalculateLocalPose overwrites them.
        Vector3f position = GetLocalCenter();
        Quaternionf rotation = GetLocalAxisRotation();
        if (transform != nullptr && bodyTransform != nullptr && !CalculateLocalPose(*transform, *bodyTransform, position, rotation))
            return;
        shape.localPosition = position;
        shape.localRotation = rotation;
        // TransformChanged compares later poses with these two to tell a move relative to the body
        // from a move of the body itself.
        m_LocalPositionOnBody = position;
        m_LocalRotationOnBody = rotation;
        // Continuous collision sweeps the skeleton; mode 2 also against other bodies.
        if (body->GetCollisionDetectionMode() != 0)
            shape.ccdSkeleton = CreateCCDSkeleton(0.5f);
        if (body->GetCollisionDetectionMode() == 2)
            shape.flags |= kPhysicsShapeFlagDynamicCCD;
        m_Shape = bodyActor.CreateShape(shape);
        if (m_Shape == nullptr)
        {
            // No shape took the skeleton over, so ReleaseShape would never find it; it has to be
            // released here.
            if (shape.ccdSkeleton != nullptr)
                PhysicsManager::GetSDK()->ReleaseCCDSkeleton(*shape.ccdSkeleton);
            ErrorStringObject("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?",
                              GetInstanceID());
        }
        return;
    }
    // A static actor of its own stands where the shape is; the shape sits at the actor's origin.
    if (transform != nullptr)
        CalculateWorldPose(*transform, actor.position, actor.rotation);
    else
        actor.position = GetLocalCenter();
    const Vector3f& position = actor.position;
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
    {
        ErrorString(kInvalidPoseMessage);
        return;
    }
    // The actor's user data is left alone, since a null there is what marks a static actor for the
    // rest of this class.
    actor.group = ContactNotificationGroup(*gameObject);
    PhysicsActor* created = scene->CreateActor(actor);
    // An actor that came back without its shape is released at once, because m_Shape is the
    // collider's only way to reach it later.
    if (created == nullptr || created->GetShapeCount() == 0)
    {
        if (created != nullptr)
            scene->ReleaseActor(*created);
        ErrorStringObject("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
        return;
    }
    m_Shape = created->GetShape(0);
}

// Without a shape there is nothing to update: the setters have stored the new value, and the next
// Create reads it.
void Collider::ReCreate()
{
    // The kit's shapes keep their geometry and pose: a change builds the shape again.
    if (m_Shape != nullptr)
        Create();
}

// The shape goes before its geometry, so the geometry is not given up while a shape still uses it.
// The second call runs even when there was no shape, as each Create begins here, so it must stand
// being repeated.
void Collider::Cleanup()
{
    ReleaseShape();
    ShapeGeometryReleased();
}

void Collider::ReleaseShape()
{
    if (m_Shape == nullptr)
        return;
    // The member is cleared before the kit is called, so from here on the collider already counts
    // as having no shape.
    PhysicsShape* shape = m_Shape;
    m_Shape = nullptr;
    // Without a scene the kit has already freed the shape with everything else.
    PhysicsScene* scene = PhysicsManager::GetScene();
    if (scene == nullptr)
        return;
    // A static actor of the collider's own goes with its shape; a body keeps its actor. The
    // skeleton outlives its shape until the shape is gone.
    PhysicsCCDSkeleton* skeleton = shape->GetCCDSkeleton();
    PhysicsActor& actor = shape->GetActor();
    if (actor.GetUserData() == nullptr)
        scene->ReleaseActor(actor);
    else
        actor.ReleaseShape(*shape);
    if (skeleton != nullptr)
        PhysicsManager::GetSDK()->ReleaseCCDSkeleton(*skeleton);
}

// Index 0 stands in both when no material is set and when the material has no valid index of its
// own, so a negative index never reaches the unsigned 16-bit field in the shape.
SInt32 Collider::GetMaterialIndex() const
{
    PhysicMaterial* material = m_Material;
    return material != nullptr && material->GetMaterialIndex() >= 0 ? material->GetMaterialIndex() : 0;
}

// Without a game object or Transform the scale counts as 1 on each axis, so the size getters still
// give the unscaled size.
Vector3f Collider::GetWorldScale() const
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
}

// Writes the fields directly, so an existing shape is not rebuilt; ResetFromAttachedData goes
// through the setters and does rebuild it.
void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

// Each setter that sees a change rebuilds the shape, so this can cost two builds.
void BoxCollider::ResetFromAttachedData()
{
    SetSize(Vector3f(1.0f, 1.0f, 1.0f));
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

// Leaving early on an equal value saves a full release and rebuild of the kit shape. The other
// size and centre setters below work the same way.
void BoxCollider::SetSize(const Vector3f& size)
{
    if (size == m_Size)
        return;
    m_Size = size;
    ReCreate();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    ReCreate();
}

// Size (2, 1, 4) with scale (-1, 2, 0.5) gives (1, 1, 1); the mirrored axis only loses its sign.
// No lower limit applies here, unlike for the sphere and capsule.
Vector3f BoxCollider::GetScaledHalfExtents() const
{
    const Vector3f scale = GetWorldScale();
    return Vector3f(std::fabs(scale.x * m_Size.x * 0.5f), std::fabs(scale.y * m_Size.y * 0.5f), std::fabs(scale.z * m_Size.z * 0.5f));
}

bool BoxCollider::FillShapeGeometry(PhysicsShapeDesc& desc) const
{
    desc.type = kPhysicsShapeBox;
    // What the three numbers mean depends on the type: half extents for a box, the radius in x for
    // a sphere, and radius then height between the caps for a capsule.
    desc.dimensions = GetScaledHalfExtents();
    return true;
}

// The skeletons of the primitives: closed meshes of the unscaled size times scale about the
// shape's origin. The shape's local pose already carries the centre, so a skeleton moved by it
// as well would sweep from a point off the shape by the centre once more.
PhysicsCCDSkeleton* BoxCollider::CreateCCDSkeleton(float scale) const
{
    const float x = m_Size.x * 0.5f * scale, y = m_Size.y * 0.5f * scale, z = m_Size.z * 0.5f * scale;
    // The index encodes the corner: adding 4 means -x, adding 2 means +y, adding 1 means +z. Point
    // 5 is therefore (-x, -y, z). The triangle table relies on this order, two triangles per face.
    const Vector3f points[8] = {Vector3f(x, -y, -z),  Vector3f(x, -y, z),  Vector3f(x, y, -z),  Vector3f(x, y, z),
                                Vector3f(-x, -y, -z), Vector3f(-x, -y, z), Vector3f(-x, y, -z), Vector3f(-x, y, z)};
    static const uint32_t kTriangles[36] = {0, 1, 3, 0, 3, 2, 3, 7, 6, 3, 6, 2, 1, 5, 7, 1, 7, 3,
                                            4, 6, 7, 4, 7, 5, 1, 0, 4, 5, 1, 4, 4, 0, 2, 4, 2, 6};
    return MakeCCDSkeleton(points, 8, kTriangles, 12);
}

PhysicsCCDSkeleton* SphereCollider::CreateCCDSkeleton(float scale) const
{
    // An octahedron stands in for the sphere: point 0 is the bottom, 5 the top, and 1 to 4 the
    // ring between them, with four triangles below and four above. Radius 0.5 at scale 0.5 puts
    // each point 0.25 from the centre.
    const float a = scale * m_Radius;
    const Vector3f points[6] = {Vector3f(0, -a, 0), Vector3f(-a, 0, 0), Vector3f(0, 0, -a),
                                Vector3f(a, 0, 0),  Vector3f(0, 0, a),  Vector3f(0, a, 0)};
    static const uint32_t kTriangles[24] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};
    return MakeCCDSkeleton(points, 6, kTriangles, 8);
}

PhysicsCCDSkeleton* CapsuleCollider::CreateCCDSkeleton(float scale) const
{
    // Two tips and two rings of four points, at -b and +b. Radius 0.5 and height 1 at scale 0.5
    // give a = b = 0.25, so the tips lie at -0.5 and +0.5. The mesh runs along Y whatever
    // m_Direction is, because the shape's local rotation turns it to the chosen axis.
    const float a = scale * m_Radius, b = scale * m_Height * 0.5f;
    const Vector3f points[10] = {Vector3f(0, -a - b, 0), Vector3f(-a, -b, 0),  Vector3f(0, -b, -a), Vector3f(a, -b, 0),
                                 Vector3f(0, -b, a),     Vector3f(-a, b, 0),   Vector3f(0, b, -a),  Vector3f(a, b, 0),
                                 Vector3f(0, b, a),      Vector3f(0, a + b, 0)};
    // Four triangles close the bottom, eight join the rings and four close the top, which makes
    // the 16 passed below.
    static const uint32_t kTriangles[48] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3,
                                            3, 7, 8, 3, 8, 4, 4, 8, 5, 4, 5, 1, 9, 6, 5, 9, 7, 6, 9, 8, 7, 9, 5, 8};
    return MakeCCDSkeleton(points, 10, kTriangles, 16);
}

Quaternionf CapsuleCollider::GetLocalAxisRotation() const
{
    // The sine and cosine of 45 degrees, the half angle of a 90 degree turn. The turn about Z
    // takes +Y to -X, which is as good as +X because a capsule is the same from both ends.
    const float half = std::sqrt(0.5f);
    switch (m_Direction)
    {
        case 0: return Quaternionf(0.0f, 0.0f, half, half);
        case 2: return Quaternionf(half, 0.0f, 0.0f, half);
        default: return Quaternionf(1.0f, 0.0f, 0.0f, 0.0f);
    }
}

bool SphereCollider::FillShapeGeometry(PhysicsShapeDesc& desc) const
{
    desc.type = kPhysicsShapeSphere;
    desc.dimensions = Vector3f(GetScaledRadius(), 0.0f, 0.0f);
    return true;
}

bool CapsuleCollider::FillShapeGeometry(PhysicsShapeDesc& desc) const
{
    desc.type = kPhysicsShapeCapsule;
    desc.dimensions = Vector3f(GetScaledRadius(), GetScaledHeight(), 0.0f);
    return true;
}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void SphereCollider::ResetFromAttachedData()
{
    SetRadius(0.5f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void SphereCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    ReCreate();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    ReCreate();
}

// A sphere cannot be squashed, so the largest axis decides: radius 0.5 with scale (1, -3, 2) gives
// 1.5. A zero scale or radius ends at the minimum.
float SphereCollider::GetScaledRadius() const
{
    const Vector3f scale = GetWorldScale();
    const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return std::max(std::fabs(m_Radius * largest), kMinShapeSize);
}

// This also puts the axis back to Y, which ResetFromAttachedData does not.
void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

// The axis stays as it is.
void CapsuleCollider::ResetFromAttachedData()
{
    SetRadius(0.5f);
    SetHeight(1.0f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    ReCreate();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height == m_Height)
        return;
    m_Height = height;
    ReCreate();
}

// Any number is accepted; GetLocalAxisRotation treats everything except 0 and 2 as upright.
void CapsuleCollider::SetDirection(SInt32 direction)
{
    if (direction == m_Direction)
        return;
    m_Direction = direction;
    ReCreate();
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    ReCreate();
}

// Radius 0.5 with scale (2, 5, -3) gives 1.5: the Y scale plays no part, and the sign of Z is
// dropped.
float CapsuleCollider::GetScaledRadius() const
{
    const Vector3f scale = GetWorldScale();
    return std::max(std::max(std::fabs(scale.x), std::fabs(scale.z)) * m_Radius, kMinShapeSize);
}

// Takes both caps off the scaled total height. Height 4 and radius 0.5 with scale (1, 2, 1) give 8
// - 1 = 7. The default capsule, height 1 and radius 0.5, leaves 0 between the caps and is raised
// to 1e-5, practically a sphere; so is any capsule shorter than its two caps.
float CapsuleCollider::GetScaledHeight() const
{
    const Vector3f scale = GetWorldScale();
    const float unclampedRadius = std::max(std::fabs(scale.x), std::fabs(scale.z)) * m_Radius;
    const float height = std::max(std::fabs(m_Height * scale.y), kMinShapeSize);
    return std::max(height - 2.0f * unclampedRadius, kMinShapeSize);
}

IMPLEMENT_OBJECT_SERIALIZE(Collider)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)
IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)
IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)
