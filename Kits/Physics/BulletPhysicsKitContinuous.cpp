// Continuous collision on Bullet. Bullet sweeps a sphere along a fast body's step and stops the
// body where the sphere first meets something, but only for bodies of one convex shape; the
// kit's actors are compounds, so the world does the same itself for actors with skeletons. Each
// skeleton's sphere (inside its shape) is swept from where it is to where the step would take
// the body's centre of mass; the body then advances only to the earliest meeting, and the next
// step's contacts stop it there. Bodies moving less than a sphere's radius in a step are left to
// the discrete step, which cannot miss them.
#include "Kits/Physics/BulletPhysicsKitLocal.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

namespace
{
// Meetings of the sweep: only surfaces the sphere moves into, not those it starts on or leaves.
struct SweepResult : btCollisionWorld::ClosestConvexResultCallback
{
    SweepResult(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        // The single-object queries give world normals.
        if (result.m_hitFraction <= 0.0f || result.m_hitNormalLocal.dot(m_convexToWorld - m_convexFromWorld) >= 0.0f)
            return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};
}

BulletCCDSkeleton* BulletCCDSkeleton::Create(const PhysicsCookMeshDesc& mesh)
{
    if (mesh.pointStride != 12 || mesh.triangleStride != 12 || mesh.points == nullptr || mesh.triangles == nullptr ||
        mesh.pointCount == 0 || mesh.triangleCount == 0)
        return nullptr;
    const float* points = static_cast<const float*>(mesh.points);
    const uint32_t* triangles = static_cast<const uint32_t*>(mesh.triangles);
    btVector3 center(0, 0, 0);
    for (uint32_t i = 0; i < mesh.pointCount; i++)
        center += btVector3(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
    center /= (btScalar)mesh.pointCount;
    btScalar radius = BT_LARGE_FLOAT;
    for (uint32_t t = 0; t < mesh.triangleCount; t++)
    {
        btVector3 corners[3];
        for (int k = 0; k < 3; k++)
        {
            const uint32_t index = triangles[3 * t + k];
            if (index >= mesh.pointCount)
                return nullptr;
            corners[k] = btVector3(points[3 * index], points[3 * index + 1], points[3 * index + 2]);
        }
        const btVector3 normal = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
        if (normal.length2() > SIMD_EPSILON * SIMD_EPSILON)
            radius = btMin(radius, btFabs(normal.normalized().dot(corners[0] - center)));
    }
    if (!(radius > 0.0f) || !std::isfinite(radius) || radius >= BT_LARGE_FLOAT || !std::isfinite(center.length2()))
        return nullptr;
    return new BulletCCDSkeleton(center, radius, mesh.triangleCount);
}

PhysicsCCDSkeleton* BulletSDK::CreateCCDSkeleton(const PhysicsCookMeshDesc& mesh)
{
    BulletCCDSkeleton* skeleton = BulletCCDSkeleton::Create(mesh);
    if (skeleton == nullptr)
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "SDK::createCCDSkeleton: the mesh makes no skeleton", __FILE__, __LINE__);
        return nullptr;
    }
    m_Skeletons.push_back(skeleton);
    return skeleton;
}

void BulletSDK::ReleaseCCDSkeleton(PhysicsCCDSkeleton& skeleton)
{
    BulletCCDSkeleton* owned = static_cast<BulletCCDSkeleton*>(&skeleton);
    const int at = m_Skeletons.findLinearSearch(owned);
    if (at == m_Skeletons.size())
        return;
    m_Skeletons.removeAtIndex(at);
    delete owned;
}

void BulletWorld::integrateTransforms(btScalar timeStep)
{
    // Most scenes sweep no shape: their bodies go straight to the plain integration.
    if (m_Scene.SweptShapeCount() == 0)
    {
        if (m_nonStaticRigidBodies.size() > 0)
            integrateTransformsInternal(&m_nonStaticRigidBodies[0], m_nonStaticRigidBodies.size(), timeStep);
        return;
    }
    m_Unswept.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); i++)
    {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        BulletActor* actor = static_cast<BulletActor*>(body->getUserPointer());
        if (actor == nullptr || !IntegrateSwept(*actor, timeStep))
            m_Unswept.push_back(body);
    }
    if (m_Unswept.size() > 0)
        integrateTransformsInternal(&m_Unswept[0], m_Unswept.size(), timeStep);
}

bool BulletWorld::IntegrateSwept(BulletActor& actor, btScalar timeStep)
{
    btRigidBody* body = actor.Body();
    if (!body->isActive() || body->isStaticOrKinematicObject() || !actor.CollisionsEnabled())
        return false;
    // Most bodies sweep no shape: they skip the prediction, which the plain integration makes.
    bool sweeps = false;
    for (int i = 0; i < actor.GetShapeCount() && !sweeps; i++)
        sweeps = actor.Child(i)->Skeleton() != nullptr && (actor.Child(i)->GetFlags() & kPhysicsShapeFlagTrigger) == 0;
    if (!sweeps)
        return false;
    btTransform predicted;
    body->predictIntegratedTransform(timeStep, predicted);
    const btVector3 motion = predicted.getOrigin() - body->getWorldTransform().getOrigin();
    btScalar earliest = 1.0f;
    bool met = false;
    for (int i = 0; i < actor.GetShapeCount(); i++)
    {
        const BulletShape& shape = *actor.Child(i);
        const BulletCCDSkeleton* skeleton = shape.Skeleton();
        if (skeleton == nullptr || (shape.GetFlags() & kPhysicsShapeFlagTrigger) != 0 ||
            motion.length2() <= skeleton->Radius() * skeleton->Radius())
            continue;
        const btVector3 from = actor.ChildWorldTransform(i) * skeleton->Center();
        btScalar fraction = 1.0f;
        if (m_Scene.SweepSphere(actor, shape, from, from + motion, skeleton->Radius(), fraction) && fraction < earliest)
        {
            earliest = fraction;
            met = true;
        }
    }
    if (!met)
        return false;
    // The body stops the CCD epsilon short of where its sphere met the surface.
    const btScalar distance = motion.length();
    const btScalar epsilon = btMax(btScalar(0), btScalar(m_Scene.SDK().GetParameter(kPhysicsParamCCDEpsilon)));
    earliest = distance > 0 ? btMax(btScalar(0), earliest - epsilon / distance) : btScalar(0);
    body->setHitFraction(earliest);
    body->predictIntegratedTransform(timeStep * earliest, predicted);
    body->proceedToTransform(predicted);
    return true;
}

bool BulletScene::SweepSphere(const BulletActor& mover, const BulletShape& shape, const btVector3& from, const btVector3& to,
                              btScalar radius, btScalar& fraction) const
{
    btSphereShape sphere(radius);
    btTransform start, end;
    start.setIdentity();
    start.setOrigin(from);
    end.setIdentity();
    end.setOrigin(to);
    btVector3 low = from, high = from;
    low.setMin(to);
    high.setMax(to);
    low -= btVector3(radius, radius, radius);
    high += btVector3(radius, radius, radius);
    const bool againstBodies = (shape.GetFlags() & kPhysicsShapeFlagDynamicCCD) != 0;
    SweepResult result(from, to);
    for (int a = 0; a < m_Actors.size(); a++)
    {
        const BulletActor& other = *m_Actors[a];
        if (&other == &mover || !other.CollisionsEnabled() || (other.IsDynamic() && !againstBodies))
            continue;
        for (int i = 0; i < other.GetShapeCount(); i++)
        {
            const BulletShape& target = *other.Child(i);
            if ((target.GetFlags() & kPhysicsShapeFlagTrigger) != 0 || !GetGroupCollisionFlag(shape.GetGroup(), target.GetGroup()))
                continue;
            const btTransform world = other.ChildWorldTransform(i);
            btVector3 targetLow, targetHigh;
            target.Shape()->getAabb(world, targetLow, targetHigh);
            if (!TestAabbAgainstAabb2(low, high, targetLow, targetHigh))
                continue;
            btCollisionObjectWrapper wrapper(nullptr, target.Shape(), other.Body(), world, -1, i);
            btCollisionWorld::objectQuerySingleInternal(&sphere, start, end, &wrapper, result, 0.0f);
        }
    }
    fraction = result.m_closestHitFraction;
    return result.hasHit();
}
