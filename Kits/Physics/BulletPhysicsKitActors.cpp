// The Bullet backend's actors: one rigid body over a compound of the actor's shapes, its pose,
// mass, damping, forces and sleep.
#include "Kits/Physics/BulletPhysicsKitLocal.h"

#include <cmath>

namespace
{
// Keeps each actor as one btRigidBody over a btCompoundShape in which child i and m_Shapes[i]
// stand for the same shape, so both lists must be added to, removed from and reordered in step.
// The body's frame sits at the centre of mass and the children are stored relative to it, so poses
// are shifted by m_CenterOfMass on the way in and out. Changes to shapes, mass or flags recompute
// the centre, the inertia and the body's collision shape as needed. Where Bullet files or pairs a
// body by what changes, the body leaves the world first and is added again afterwards.
btCollisionShape* MakeShape(const PhysicsShapeDesc& desc)
{
    // Bullet reads these as half extents for a box, x as the radius of a sphere, and for a capsule
    // x as the radius and y as the distance between the two cap centres along local Y.
    const Vector3f& d = desc.dimensions;
    switch (desc.type)
    {
        case kPhysicsShapeBox:
            // A box may be flat: the interface's fitted colliders have no depth and must still
            // meet the interface camera's rays. Only negative or non-finite sizes are refused.
            if (d.x >= 0.0f && d.y >= 0.0f && d.z >= 0.0f && std::isfinite(d.x + d.y + d.z))
                return new btBoxShape(ToBullet(d));
            break;
        case kPhysicsShapeSphere:
            if (d.x > 0.0f)
                return new btSphereShape(d.x);
            break;
        case kPhysicsShapeCapsule:
            if (d.x > 0.0f && d.y >= 0.0f)
                return new btCapsuleShape(d.x, d.y);
            break;
        case kPhysicsShapeTriangleMesh:
            if (desc.mesh != nullptr)
                return static_cast<const BulletTriangleMesh*>(desc.mesh)->MakeShape();
            break;
        case kPhysicsShapeConvex:
            if (desc.convexMesh != nullptr)
                return static_cast<const BulletConvexMesh*>(desc.convexMesh)->MakeShape();
            break;
    }
    return nullptr;
}

// The inertia of a box around the solid (non-trigger) shapes, as Bullet's compound computes it
// around all of them; the unit inertia without solid shapes.
btVector3 SolidInertia(const btCompoundShape& compound, const btAlignedObjectArray<BulletShape*>& shapes, float mass)
{
    // The bounds start inside out, so the first solid child replaces both corners.
    btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    bool solid = false;
    for (int i = 0; i < shapes.size() && i < compound.getNumChildShapes(); i++)
    {
        if ((shapes[i]->GetFlags() & kPhysicsShapeFlagTrigger) != 0)
            continue;
        btVector3 childLow, childHigh;
        compound.getChildShape(i)->getAabb(compound.getChildTransform(i), childLow, childHigh);
        low.setMin(childLow);
        high.setMax(childHigh);
        solid = true;
    }
    // This result does not depend on the mass, and it keeps Bullet from dividing by a zero
    // inertia.
    if (!solid)
        return btVector3(1, 1, 1);
    const btVector3 size = high - low;
    const btScalar x = size.x() * size.x(), y = size.y() * size.y(), z = size.z() * size.z();
    // Each axis takes mass / 12 times the sum of the other two squared sizes. A box of 2 by 4 by 6
    // with mass 12 has squares 4, 16 and 36 and gives (52, 40, 20).
    return btVector3(y + z, x + z, x + y) * (mass / 12.0f);
}
}

// --- Actors ------------------------------------------------------------------------------------

BulletActor::BulletActor(BulletScene& scene, const PhysicsActorDesc& desc)
    : m_Scene(scene), m_Dynamic(desc.mass > 0.0f), m_Mass(desc.mass), m_BodyFlags(desc.mass > 0.0f ? desc.bodyFlags & 0xFF : 0),
      m_Group(desc.group < 32 ? desc.group : 31), m_UserData(desc.userData)
{
    // The compound is made without Bullet's tree over its children, and it does not own them; each
    // BulletShape deletes its own geometry.
    m_Compound = new btCompoundShape(false, desc.shapeCount);
    // The first refused shape ends the list: if the third of five is refused, the actor is still
    // made with the first two.
    for (int i = 0; i < desc.shapeCount; i++)
        if (!AddShape(desc.shapes[i]))
            break;
    // Without shapes a body has the unit inertia.
    btVector3 inertia(0, 0, 0);
    if (m_Dynamic)
        inertia = SolidInertia(*m_Compound, m_Shapes, desc.mass);
    // A mass of 0 makes the body static for Bullet. There is no motion state, so the body's world
    // transform is the only source of its pose.
    btRigidBody::btRigidBodyConstructionInfo info(m_Dynamic ? desc.mass : 0.0f, nullptr, m_Compound, inertia);
    info.m_startWorldTransform.setIdentity();
    info.m_startWorldTransform.setOrigin(ToBullet(desc.position));
    const Quaternionf& r = desc.rotation;
    // A zero or non-finite rotation cannot be normalized, so the identity set above stays.
    if (SqrMagnitude(r) > 0.0f && std::isfinite(SqrMagnitude(r)))
        info.m_startWorldTransform.setRotation(btQuaternion(r.x, r.y, r.z, r.w).normalized());
    // Bullet's damping stays 0: the kit applies drag itself (ApplyDrag).
    if (m_Dynamic)
    {
        m_LinearDamping = desc.linearDamping >= 0.0f && std::isfinite(desc.linearDamping) ? desc.linearDamping : 0.0f;
        m_AngularDamping = desc.angularDamping >= 0.0f && std::isfinite(desc.angularDamping) ? desc.angularDamping : 0.0f;
    }
    m_Body = new btRigidBody(info);
    // BulletWorld::integrateTransforms reads this pointer to get from a body back to its actor.
    m_Body->setUserPointer(this);
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // This works on the body and the compound, so it can only run once both exist.
    if (m_Dynamic)
        MoveCenterOfMass(SolidCenter());
    // MoveCenterOfMass also chooses the shape, but it returns early when the centre does not move,
    // and static actors never reach it here.
    ChooseBodyShape();
    ApplyBodyFlags();
}

// Adds the shape to both lists, or changes nothing and returns false. It leaves mass, centre and
// the body's collision shape as they were, so the caller must refresh them, as the constructor and
// CreateShape do.
bool BulletActor::AddShape(const PhysicsShapeDesc& desc)
{
    const float rotationLength = SqrMagnitude(desc.localRotation);
    // The negated comparison also refuses a NaN rotation, which a plain "<= 0" would let through.
    if (desc.group >= 32 || (m_Dynamic && desc.type == kPhysicsShapeTriangleMesh) || !(rotationLength > 0.0f) ||
        !std::isfinite(rotationLength))
        return false;
    btCollisionShape* shape = MakeShape(desc);
    if (shape == nullptr)
        return false;
    BulletShape* child = new BulletShape(*this, desc, shape);
    shape->setUserPointer(child);
    btTransform local;
    local.setIdentity();
    // The description is in the actor's frame and the compound in the centre of mass frame. With
    // the centre at (0, 0.5, 0), a shape described at (0, 2, 0) is stored at (0, 1.5, 0).
    local.setOrigin(ToBullet(desc.localPosition - m_CenterOfMass));
    const Quaternionf& r = desc.localRotation;
    local.setRotation(btQuaternion(r.x, r.y, r.z, r.w).normalized());
    m_Compound->addChildShape(local, shape);
    m_Shapes.push_back(child);
    return true;
}

// The scene is told while the body and shapes still exist, and the body goes before the compound
// it refers to. The shapes must go inside this destructor, because theirs reach the scene through
// this actor.
BulletActor::~BulletActor()
{
    m_Scene.ForgetActor(*this);
    delete m_Body;
    delete m_Compound;
    for (int i = 0; i < m_Shapes.size(); i++)
        delete m_Shapes[i];
}

// Takes ownership of the Bullet shape, which the destructor deletes.
BulletShape::BulletShape(BulletActor& actor, const PhysicsShapeDesc& desc, btCollisionShape* shape)
    : m_Actor(actor), m_Shape(shape), m_Mesh(static_cast<const BulletTriangleMesh*>(desc.mesh)), m_Group(desc.group),
      m_Material(desc.materialIndex), m_Flags(desc.flags), m_UserData(desc.userData),
      m_Skeleton(static_cast<BulletCCDSkeleton*>(desc.ccdSkeleton))
{
    // The scene's count lets integrateTransforms skip the sweep test for all bodies when it is 0,
    // so each increment here needs the matching decrement in the destructor.
    if (m_Skeleton != nullptr)
        m_Actor.Scene().CountSweptShape(1);
}

BulletShape::~BulletShape()
{
    if (m_Skeleton != nullptr)
        m_Actor.Scene().CountSweptShape(-1);
    delete m_Shape;
}

PhysicsActor& BulletShape::GetActor() const { return m_Actor; }

void BulletShape::GetWorldBounds(Vector3f& minimum, Vector3f& maximum) const
{
    btVector3 low(0, 0, 0), high(0, 0, 0);
    // The index is looked up each time because removing or replacing a shape reorders the list. A
    // shape no longer listed gets zero bounds.
    const int index = m_Actor.IndexOf(this);
    if (index < m_Actor.GetShapeCount())
        m_Shape->getAabb(m_Actor.ChildWorldTransform(index), low, high);
    minimum = FromBullet(low);
    maximum = FromBullet(high);
}

void BulletShape::SetFlags(uint32_t flags)
{
    const bool wasTrigger = (m_Flags & kPhysicsShapeFlagTrigger) != 0;
    const bool isTrigger = (flags & kPhysicsShapeFlagTrigger) != 0;
    // The new flags must be stored before the refresh, since SolidCenter, SolidInertia and
    // ChooseBodyShape read them back from the shape.
    m_Flags = flags;
    if (wasTrigger != isTrigger)
    {
        m_Actor.RefreshMass();
        m_Actor.ChooseBodyShape();
    }
}

void BulletActor::RefreshMass()
{
    if (!m_Dynamic)
        return;
    // A centre set through SetCMassOffsetLocalPosition is kept; only the inertia is then
    // recomputed.
    if (m_AutomaticCenterOfMass)
        MoveCenterOfMass(SolidCenter());
    ApplyMassProperties();
}

Vector3f BulletActor::GetMassSpaceInertiaTensor() const
{
    // Bullet keeps the inverse, so 0.25 is returned as 4. An axis with inverse 0 cannot be turned
    // and is returned as 0, which is the case for all three axes of a kinematic body.
    const btVector3 inverse = m_Body->getInvInertiaDiagLocal();
    return Vector3f(inverse.x() != 0 ? 1.0f / inverse.x() : 0.0f, inverse.y() != 0 ? 1.0f / inverse.y() : 0.0f,
                    inverse.z() != 0 ? 1.0f / inverse.z() : 0.0f);
}

// The Bullet body sits at the centre of mass; the actor's frame is that pose moved back by it.
btTransform BulletActor::ActorTransform() const
{
    // With the body at (5, 0, 0) turned 90 degrees about Z and the centre at (1, 0, 0), the turned
    // offset is (0, -1, 0) and the actor's origin is (5, -1, 0).
    btTransform offset;
    offset.setIdentity();
    offset.setOrigin(-ToBullet(m_CenterOfMass));
    return m_Body->getWorldTransform() * offset;
}

// The inverse of ActorTransform: takes a pose of the actor's frame and sets the body's. Without
// teleport the interpolation pose keeps its old value, from which Bullet derives a kinematic
// body's velocity.
void BulletActor::PlaceActor(const btTransform& actor, bool teleport)
{
    btTransform offset;
    offset.setIdentity();
    offset.setOrigin(ToBullet(m_CenterOfMass));
    const btTransform body = actor * offset;
    m_Body->setWorldTransform(body);
    // A teleport: a kinematic body gets no velocity from it.
    if (teleport)
    {
        m_Body->setInterpolationWorldTransform(body);
        m_Body->activate(true);
    }
}

// The origin of ActorTransform() without its rotation product, which the poses copied after
// every step do not need (the same arithmetic, so the same value).
Vector3f BulletActor::GetGlobalPosition() const { return FromBullet(m_Body->getWorldTransform()(-ToBullet(m_CenterOfMass))); }

void BulletActor::SetGlobalPosition(const Vector3f& position)
{
    btTransform transform = ActorTransform();
    transform.setOrigin(ToBullet(position));
    PlaceActor(transform, true);
}

Quaternionf BulletActor::GetGlobalOrientation() const
{
    // The two frames differ by a translation only, so the body's rotation is the actor's.
    const btQuaternion q = m_Body->getWorldTransform().getRotation();
    return Quaternionf(q.x(), q.y(), q.z(), q.w());
}

namespace
{
bool ValidRotation(const Quaternionf& rotation)
{
    const float length = SqrMagnitude(rotation);
    return length > 0.0f && std::isfinite(length);
}
}

// Turns the actor about its own origin, not its centre of mass, so the body's position changes too
// when the centre is off the origin.
void BulletActor::SetGlobalOrientation(const Quaternionf& rotation)
{
    if (!ValidRotation(rotation))
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "Actor::setGlobalOrientation: the rotation is not valid", __FILE__, __LINE__);
        return;
    }
    btTransform transform = ActorTransform();
    transform.setRotation(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w).normalized());
    PlaceActor(transform, true);
}

// Bullet derives a kinematic body's velocity over the step from its last pose to the one it is
// given, so the target simply becomes the body's pose.
void BulletActor::MoveGlobalPosition(const Vector3f& position)
{
    if (!IsKinematic())
    {
        SetGlobalPosition(position);
        return;
    }
    // Starting from the current pose lets a position move and an orientation move in the same step
    // add up, in either order.
    btTransform transform = ActorTransform();
    transform.setOrigin(ToBullet(position));
    PlaceActor(transform, false);
}

void BulletActor::MoveGlobalOrientation(const Quaternionf& rotation)
{
    // An invalid rotation goes this way too, so that SetGlobalOrientation reports it and leaves
    // the pose alone.
    if (!IsKinematic() || !ValidRotation(rotation))
    {
        SetGlobalOrientation(rotation);
        return;
    }
    btTransform transform = ActorTransform();
    transform.setRotation(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w).normalized());
    PlaceActor(transform, false);
}

Vector3f BulletActor::GetCMassLocalPosition() const { return m_CenterOfMass; }

void BulletActor::SetCMassOffsetLocalPosition(const Vector3f& position)
{
    if (!m_Dynamic || !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return;
    // From here on RefreshMass and ShapesChanged no longer replace the centre. The inertia needs
    // no update, because SolidInertia uses only the size of the bounds, which a shift does not
    // change.
    m_AutomaticCenterOfMass = false;
    MoveCenterOfMass(position);
}

// The children move against the centre and the body with it, so the shapes stay where they are.
void BulletActor::MoveCenterOfMass(const Vector3f& position)
{
    const btVector3 delta = ToBullet(position - m_CenterOfMass);
    if (delta.isZero())
        return;
    // Must be read before m_CenterOfMass changes, since ActorTransform uses the old centre to undo
    // the old offset.
    const btTransform actor = ActorTransform();
    for (int i = 0; i < m_Compound->getNumChildShapes(); i++)
    {
        btTransform child = m_Compound->getChildTransform(i);
        child.setOrigin(child.getOrigin() - delta);
        // The false puts off the bounds update, which is then done once for all children after the
        // loop.
        m_Compound->updateChildTransform(i, child, false);
    }
    m_Compound->recalculateLocalAabb();
    m_CenterOfMass = position;
    const btTransform interpolation = m_Body->getInterpolationWorldTransform();
    PlaceActor(actor, false);
    btTransform shifted = interpolation;
    // The earlier pose shifts by the same local offset, turned by its own rotation. Otherwise the
    // move of the centre would look like motion to a kinematic body and give it a velocity.
    shifted.setOrigin(interpolation.getOrigin() + interpolation.getBasis() * delta);
    m_Body->setInterpolationWorldTransform(shifted);
    // The shift can bring a lone shape onto the body's origin or take it off, which decides
    // whether it can stand in for the compound.
    ChooseBodyShape();
}

// The volume-weighted centre of the solid shapes (their bounds standing in for them), in the
// actor's frame; the actor's origin without solid shapes.
Vector3f BulletActor::SolidCenter() const
{
    btVector3 sum(0, 0, 0);
    btScalar volume = 0;
    for (int i = 0; i < m_Shapes.size() && i < m_Compound->getNumChildShapes(); i++)
    {
        if ((m_Shapes[i]->GetFlags() & kPhysicsShapeFlagTrigger) != 0)
            continue;
        btVector3 low, high;
        m_Compound->getChildShape(i)->getAabb(m_Compound->getChildTransform(i), low, high);
        const btVector3 size = high - low;
        // Bounds without depth have no volume and so no weight. If that holds for all solid
        // shapes, the result is the actor's origin.
        const btScalar v = size.x() * size.y() * size.z();
        sum += (low + high) * 0.5f * v;
        volume += v;
    }
    if (!(volume > 0))
        return Vector3f(0.0f, 0.0f, 0.0f);
    // The child positions are relative to the current centre, so it is added back. Volumes of 1 at
    // x = 0 and 3 at x = 4 give 12 / 4 = 3 from that centre.
    return m_CenterOfMass + FromBullet(sum / volume);
}

void BulletActor::RaiseBodyFlag(uint32_t flags)
{
    if (!m_Dynamic)
        return;
    m_BodyFlags |= flags & 0xFF;
    ApplyBodyFlags();
}

void BulletActor::ClearBodyFlag(uint32_t flags)
{
    if (!m_Dynamic)
        return;
    m_BodyFlags &= ~flags;
    ApplyBodyFlags();
}

void BulletActor::ApplyMassProperties()
{
    if (IsKinematic())
    {
        // Infinitely heavy for the solver; the static flag Bullet raises with mass 0 would also
        // take it out of the bodies that move.
        m_Body->setMassProps(0.0f, btVector3(0, 0, 0));
        m_Body->setCollisionFlags((m_Body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    else
    {
        const btVector3 inertia = SolidInertia(*m_Compound, m_Shapes, m_Mass);
        // setMassProps with a mass above 0 clears the static flag itself, but the kinematic flag
        // has to be cleared by hand.
        m_Body->setCollisionFlags(m_Body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        m_Body->setMassProps(m_Mass, inertia);
    }
    // The world inertia is a cached product of the local one and the rotation; without this,
    // torques would act on the old values until Bullet next refreshes it.
    m_Body->updateInertiaTensor();
}

void BulletActor::ApplyBodyFlags()
{
    if (!m_Dynamic)
        return;
    btDiscreteDynamicsWorld& world = m_Scene.World();
    // Re-entered, so that the broad phase files a kinematic body with the static ones.
    const bool inWorld = m_Body->getBroadphaseHandle() != nullptr;
    // Removed before any flag changes, since Bullet picks a body's collision filter from its
    // static and kinematic flags when it is added.
    if (inWorld)
        world.removeRigidBody(m_Body);
    const uint32_t f = m_BodyFlags;
    m_Body->setLinearFactor(btVector3((f & kPhysicsBodyFrozenPositionX) ? 0 : 1, (f & kPhysicsBodyFrozenPositionY) ? 0 : 1,
                                      (f & kPhysicsBodyFrozenPositionZ) ? 0 : 1));
    m_Body->setAngularFactor(btVector3((f & kPhysicsBodyFrozenRotationX) ? 0 : 1, (f & kPhysicsBodyFrozenRotationY) ? 0 : 1,
                                       (f & kPhysicsBodyFrozenRotationZ) ? 0 : 1));
    // Comes before gravity because setGravity turns the acceleration into a force using the body's
    // current mass. A body that stops being kinematic would otherwise still have mass 0 there.
    ApplyMassProperties();
    if ((f & kPhysicsBodyDisableGravity) != 0)
    {
        // The flag keeps addRigidBody below from giving the body the world's gravity again; the
        // zero removes what it already had.
        m_Body->setFlags(m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(btVector3(0, 0, 0));
    }
    else
    {
        m_Body->setFlags(m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(world.getGravity());
    }
    // The state is forced because setActivationState leaves a body in DISABLE_DEACTIVATION as it
    // is.
    if (IsKinematic())
        m_Body->forceActivationState(DISABLE_DEACTIVATION);
    else if (m_Body->getActivationState() == DISABLE_DEACTIVATION)
        m_Body->forceActivationState(ACTIVE_TAG);
    if (inWorld)
        world.addRigidBody(m_Body);
    m_Body->activate(true);
}

void BulletActor::ApplyDrag(float step)
{
    if (!m_Dynamic || IsKinematic() || !m_Body->isActive())
        return;
    // Frozen axes keep no velocity either, however it was set.
    m_Body->setLinearVelocity(m_Body->getLinearVelocity() * m_Body->getLinearFactor() * (1.0f / (1.0f + m_LinearDamping * step)));
    m_Body->setAngularVelocity(m_Body->getAngularVelocity() * m_Body->getAngularFactor() * (1.0f / (1.0f + m_AngularDamping * step)));
}

Vector3f BulletActor::GetAngularVelocity() const { return FromBullet(m_Body->getAngularVelocity()); }

void BulletActor::SetAngularVelocity(const Vector3f& velocity)
{
    if (!m_Dynamic)
        return;
    m_Body->setAngularVelocity(ToBullet(velocity));
    m_Body->activate(true);
}

void BulletActor::SetMass(float mass)
{
    if (!m_Dynamic || !(mass > 0.0f) || !std::isfinite(mass))
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "Actor::setMass: not a dynamic actor or the mass is not valid", __FILE__,
                          __LINE__);
        return;
    }
    // A kinematic actor stores the mass too, and ApplyMassProperties uses it once the actor is no
    // longer kinematic.
    m_Mass = mass;
    ShapesChanged();
}

void BulletActor::SetLinearDamping(float damping)
{
    if (!m_Dynamic || !(damping >= 0.0f) || !std::isfinite(damping))
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "Actor::setLinearDamping: the damping is not valid", __FILE__, __LINE__);
        return;
    }
    m_LinearDamping = damping;
}

void BulletActor::SetAngularDamping(float damping)
{
    if (!m_Dynamic || !(damping >= 0.0f) || !std::isfinite(damping))
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "Actor::setAngularDamping: the damping is not valid", __FILE__, __LINE__);
        return;
    }
    m_AngularDamping = damping;
}

void BulletActor::AddForce(const Vector3f& force, PhysicsForceMode mode)
{
    if (!m_Dynamic || IsKinematic())
        return;
    const btVector3 f = ToBullet(force);
    // For a mass of 2 and an input of 10, a force accelerates by 5, an impulse adds 5 to the
    // velocity, a velocity change adds 10, and an acceleration is scaled to a force of 20 so that
    // it accelerates by 10.
    switch (mode)
    {
        case kPhysicsForce: m_Body->applyCentralForce(f); break;
        case kPhysicsImpulse: m_Body->applyCentralImpulse(f); break;
        case kPhysicsVelocityChange: m_Body->setLinearVelocity(m_Body->getLinearVelocity() + f); break;
        case kPhysicsAcceleration: m_Body->applyCentralForce(f * m_Mass); break;
    }
    m_Body->activate(true);
}

void BulletActor::AddTorque(const Vector3f& torque, PhysicsForceMode mode)
{
    if (!m_Dynamic || IsKinematic())
        return;
    const btVector3 t = ToBullet(torque);
    // The inertia turns torques and impulses into angular acceleration and velocity.
    const btMatrix3x3& inverseInertia = m_Body->getInvInertiaTensorWorld();
    switch (mode)
    {
        case kPhysicsForce: m_Body->applyTorque(t); break;
        case kPhysicsImpulse: m_Body->applyTorqueImpulse(t); break;
        case kPhysicsVelocityChange: m_Body->setAngularVelocity(m_Body->getAngularVelocity() + t); break;
        case kPhysicsAcceleration:
        {
            // Bullet multiplies the torque by the inverse inertia, so multiplying by the inertia
            // first leaves t as the angular acceleration.
            const btMatrix3x3 inertia = inverseInertia.inverse();
            m_Body->applyTorque(inertia * t);
            break;
        }
    }
    m_Body->activate(true);
}

void BulletActor::PutToSleep()
{
    if (!m_Dynamic)
        return;
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->clearForces();
    // A kinematic body stays awake, because Bullet does not let this call replace
    // DISABLE_DEACTIVATION.
    m_Body->setActivationState(ISLAND_SLEEPING);
}

PhysicsShape* BulletActor::CreateShape(const PhysicsShapeDesc& desc)
{
    // The limit is tested first, so a full actor never builds the shape. A failed AddShape leaves
    // nothing to undo.
    if (m_Shapes.size() >= kPhysicsMaxShapesPerActor || !AddShape(desc))
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "Actor::createShape: desc.isValid() failed", __FILE__, __LINE__);
        return nullptr;
    }
    ShapesChanged();
    // AddShape appends and ShapesChanged keeps the order, so the new shape is still the last one.
    return m_Shapes[m_Shapes.size() - 1];
}

void BulletActor::ReleaseShape(PhysicsShape& shape)
{
    BulletShape* owned = static_cast<BulletShape*>(&shape);
    const int at = m_Shapes.findLinearSearch(owned);
    // The search returns the size when nothing is found, so a shape of another actor is ignored.
    if (at == m_Shapes.size())
        return;
    m_Scene.ForgetShape(*owned);
    // The body must not hold a shape that goes.
    SetBodyShape(m_Compound);
    // Both removals move the last entry into the gap: releasing A from A, B, C leaves C, B in each
    // list. Indices held from before are no longer valid.
    m_Compound->removeChildShape(owned->Shape());
    m_Shapes.removeAtIndex(at);
    delete owned;
    ShapesChanged();
}

// Takes ownership of the geometry, and deletes it if the shape is not in this actor's list.
void BulletActor::ReplaceGeometry(BulletShape& shape, btCollisionShape* geometry)
{
    const int at = IndexOf(&shape);
    if (at == m_Shapes.size())
    {
        delete geometry;
        return;
    }
    // The old geometry may be the body's own collision shape, so the body goes back to the
    // compound before it is replaced.
    SetBodyShape(m_Compound);
    // The compound moves its last child into the gap, as the shape list does: both stay in step.
    const btTransform local = m_Compound->getChildTransform(at);
    m_Compound->removeChildShapeByIndex(at);
    // Replacing A in A, B, C makes the compound C, B and then C, B, A; the swap gives the shape
    // list the same order.
    m_Shapes.swap(at, m_Shapes.size() - 1);
    geometry->setUserPointer(&shape);
    m_Compound->addChildShape(local, geometry);
    shape.SetGeometry(geometry);
    ShapesChanged();
}

void BulletActor::SetCollisionsEnabled(bool enabled)
{
    // An unchanged value must not re-enter the body, which would throw away its pairs and their
    // contacts.
    if (enabled == m_CollisionsEnabled)
        return;
    m_CollisionsEnabled = enabled;
    // Re-entered, so that the broad phase drops or makes the actor's pairs.
    btDiscreteDynamicsWorld& world = m_Scene.World();
    if (m_Body->getBroadphaseHandle() != nullptr)
    {
        world.removeRigidBody(m_Body);
        world.addRigidBody(m_Body);
    }
    m_Body->activate(true);
}

void BulletActor::ShapesChanged()
{
    btDiscreteDynamicsWorld& world = m_Scene.World();
    const bool inWorld = m_Body->getBroadphaseHandle() != nullptr;
    // With the body out for the whole update, the nested calls to SetBodyShape find no broad phase
    // handle and do not remove and add it again.
    if (inWorld)
        world.removeRigidBody(m_Body);
    if (m_Dynamic && m_AutomaticCenterOfMass)
        MoveCenterOfMass(SolidCenter());
    if (m_Dynamic)
        ApplyMassProperties();
    // MoveCenterOfMass updates the bounds only when the centre moves, and static actors skip it,
    // so they are updated here for the other cases.
    m_Compound->recalculateLocalAabb();
    ChooseBodyShape();
    if (inWorld)
    {
        world.addRigidBody(m_Body);
        m_Scene.ApplyParameters();
    }
    m_Body->activate(true);
}

// A lone solid shape whose frame is the body's own is the body's collision shape: Bullet then
// pairs it straight with the other bodies' shapes, without the compound's search of its
// children, its algorithm and manifold per child pair. The compound keeps the shape as its child
// for everything else (poses, queries, sweeps, mass). Triggers, several shapes and shapes off
// the centre of mass stay in the compound.
void BulletActor::ChooseBodyShape()
{
    btCollisionShape* wanted = m_Compound;
    if (m_Shapes.size() == 1 && m_Compound->getNumChildShapes() == 1 && (m_Shapes[0]->GetFlags() & kPhysicsShapeFlagTrigger) == 0)
    {
        const btTransform& local = m_Compound->getChildTransform(0);
        // Both comparisons are exact, so a shape that is off the centre or turned by even a
        // rounding error stays in the compound.
        if (local.getOrigin().isZero() && local.getBasis() == btMatrix3x3::getIdentity())
            wanted = m_Compound->getChildShape(0);
    }
    SetBodyShape(wanted);
}

// Swaps the collision shape without changing who owns it. An unchanged shape returns early and
// keeps the body's pairs and contacts.
void BulletActor::SetBodyShape(btCollisionShape* shape)
{
    if (m_Body->getCollisionShape() == shape)
        return;
    btDiscreteDynamicsWorld& world = m_Scene.World();
    const bool inWorld = m_Body->getBroadphaseHandle() != nullptr;
    // Bullet chooses the algorithm of a pair by the types of its two shapes, so the old pairs must
    // go before the shape changes.
    if (inWorld)
        world.removeRigidBody(m_Body);
    m_Body->setCollisionShape(shape);
    if (inWorld)
    {
        world.addRigidBody(m_Body);
        m_Scene.ApplyParameters();
    }
}

Vector3f BulletActor::GetLinearVelocity() const { return FromBullet(m_Body->getLinearVelocity()); }

void BulletActor::SetLinearVelocity(const Vector3f& velocity)
{
    if (!m_Dynamic)
        return;
    m_Body->setLinearVelocity(ToBullet(velocity));
    // Bullet does not move a sleeping body, so without waking it the new velocity would have no
    // effect.
    m_Body->activate(true);
}
