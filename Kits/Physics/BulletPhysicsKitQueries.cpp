// Ray casts of the Bullet backend. Each shape is tested on its own (Bullet's compound ray test
// would not say which child was hit), after the layer, trigger and static/dynamic filters, so a
// filtered shape never hides one behind it. Bullet needs a finite ray: an endless one (up to the
// largest float) is cut where it leaves the bounds of everything in the scene, and the hit
// distance is measured along that cut ray.
#include "Kits/Physics/BulletPhysicsKitLocal.h"

#include <cmath>

namespace
{
struct ClosestChildHit : btCollisionWorld::RayResultCallback
{
    btVector3 normal;
    int triangle = 0;
    bool hit = false;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        if (result.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
        normal = normalInWorldSpace ? result.m_hitNormalLocal : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit = true;
        return m_closestHitFraction;
    }
};

bool Selected(const BulletActor& actor, const BulletShape& shape, PhysicsShapesType shapes, uint32_t groups)
{
    const int kind = actor.IsDynamic() ? kPhysicsDynamicShapes : kPhysicsStaticShapes;
    if ((shapes & kind) == 0 || (shape.GetFlags() & kPhysicsShapeFlagDisableRaycast) != 0)
        return false;
    return shape.GetGroup() < 32 && (groups & (1u << shape.GetGroup())) != 0;
}

btTransform ChildTransform(const BulletActor& actor, int index)
{
    return actor.Body()->getWorldTransform() * actor.Compound()->getChildTransform(index);
}

// The length of the ray inside the scene's bounds (at most maxDistance), or 0 when nothing lies ahead.
float FiniteRayLength(const BulletScene& scene, const PhysicsRay& ray, float maxDistance)
{
    btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    bool any = false;
    const btAlignedObjectArray<BulletActor*>& actors = scene.Actors();
    for (int i = 0; i < actors.size(); i++)
        for (int c = 0; c < actors[i]->GetShapeCount(); c++)
        {
            btVector3 childLow, childHigh;
            actors[i]->Child(c)->Shape()->getAabb(ChildTransform(*actors[i], c), childLow, childHigh);
            low.setMin(childLow);
            high.setMax(childHigh);
            any = true;
        }
    if (!any)
        return 0.0f;
    float reach = 0.0f;
    for (int corner = 0; corner < 8; corner++)
    {
        const btVector3 point((corner & 1) ? high.x() : low.x(), (corner & 2) ? high.y() : low.y(), (corner & 4) ? high.z() : low.z());
        const float distance = (point - btVector3(ray.origin.x, ray.origin.y, ray.origin.z)).length();
        reach = distance > reach ? distance : reach;
    }
    reach += 1.0f;
    return maxDistance < reach ? maxDistance : reach;
}

struct RayQuery
{
    BulletShape* shape = nullptr;
    btTransform shapeTransform;
    btVector3 normal;
    int triangle = 0;
    float distance = 0.0f;
};

// Barycentric u, v of a point in a mesh triangle: point = (1 - u - v) a + u b + v c.
void TriangleCoordinates(const BulletTriangleMesh& mesh, int triangle, const btVector3& localPoint, float& u, float& v)
{
    btVector3 c[3];
    mesh.Corners(triangle, c);
    const btVector3 e1 = c[1] - c[0], e2 = c[2] - c[0], p = localPoint - c[0];
    const btScalar d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2), p1 = p.dot(e1), p2 = p.dot(e2);
    const btScalar denominator = d11 * d22 - d12 * d12;
    if (!(std::fabs(denominator) > 0.0f))
    {
        u = v = 0.0f;
        return;
    }
    u = (float)((d22 * p1 - d12 * p2) / denominator);
    v = (float)((d11 * p2 - d12 * p1) / denominator);
}

bool CastRay(const BulletScene& scene, const PhysicsRay& ray, PhysicsShapesType shapes, uint32_t groups, float maxDistance, RayQuery& query)
{
    if (std::isnan(maxDistance) || maxDistance <= 0.0f || !std::isfinite(Magnitude(ray.direction)) || !std::isfinite(Magnitude(ray.origin)))
        return false;
    if (maxDistance > kPhysicsMaxFloat)
        maxDistance = kPhysicsMaxFloat;
    const float length = FiniteRayLength(scene, ray, maxDistance);
    if (!(length > 0.0f))
        return false;
    btTransform from, to;
    from.setIdentity();
    to.setIdentity();
    const btVector3 origin(ray.origin.x, ray.origin.y, ray.origin.z);
    from.setOrigin(origin);
    to.setOrigin(origin + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * length);

    float best = 1.0f;
    const btAlignedObjectArray<BulletActor*>& actors = scene.Actors();
    for (int i = 0; i < actors.size(); i++)
        for (int c = 0; c < actors[i]->GetShapeCount(); c++)
        {
            BulletShape* shape = actors[i]->Child(c);
            if (!Selected(*actors[i], *shape, shapes, groups))
                continue;
            ClosestChildHit result;
            result.m_closestHitFraction = best;
            btCollisionWorld::rayTestSingle(from, to, actors[i]->Body(), shape->Shape(), ChildTransform(*actors[i], c), result);
            if (result.hit && result.m_closestHitFraction < best)
            {
                best = result.m_closestHitFraction;
                query.shape = shape;
                query.shapeTransform = ChildTransform(*actors[i], c);
                query.normal = result.normal;
                query.triangle = result.triangle;
            }
        }
    query.distance = best * length;
    return query.shape != nullptr;
}
}

PhysicsShape* BulletScene::RaycastClosestShape(const PhysicsRay& ray, PhysicsShapesType shapes, PhysicsRaycastHit& hit, uint32_t groups,
                                               float maxDistance, uint32_t)
{
    RayQuery query;
    if (!CastRay(*this, ray, shapes, groups, maxDistance, query))
        return nullptr;
    hit.shape = query.shape;
    hit.distance = query.distance;
    hit.worldImpact = ray.origin + ray.direction * query.distance;
    const btVector3 normal = query.normal.length2() > 0 ? query.normal.normalized() : query.normal;
    hit.worldNormal = Vector3f(normal.x(), normal.y(), normal.z());
    // Primitive shapes have one face; a mesh shape gives its triangle and the point's place in it.
    hit.faceID = 0;
    hit.u = 0.0f;
    hit.v = 0.0f;
    if (const BulletTriangleMesh* mesh = query.shape->Mesh())
    {
        const int triangle = query.triangle >= 0 && (uint32_t)query.triangle < mesh->GetTriangleCount() ? query.triangle : 0;
        hit.faceID = (uint32_t)triangle;
        const btVector3 local = query.shapeTransform.invXform(btVector3(hit.worldImpact.x, hit.worldImpact.y, hit.worldImpact.z));
        TriangleCoordinates(*mesh, triangle, local, hit.u, hit.v);
    }
    return hit.shape;
}

bool BulletScene::RaycastAnyShape(const PhysicsRay& ray, PhysicsShapesType shapes, uint32_t groups, float maxDistance)
{
    RayQuery query;
    return CastRay(*this, ray, shapes, groups, maxDistance, query);
}
