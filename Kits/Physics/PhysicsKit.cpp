// The physics kit's backend selection and the checks of its description records.
#include "Kits/Physics/PhysicsKit.h"

#include <cmath>

namespace
{
struct KitSelection
{
    PhysicsKitBackend* backend = nullptr;
};
KitSelection g_Kit;

// NaN fails the comparison; positive infinity passes it, so the finite test is needed too.
bool NonNegative(float value) { return value >= 0.0f && std::isfinite(value); }
bool ValidCombine(int32_t mode) { return mode >= kPhysicsCombineAverage && mode <= kPhysicsCombineMax; }
}

bool PhysicsMaterialDesc::IsValid() const
{
    if (!NonNegative(dynamicFriction) || !NonNegative(staticFriction) || !(restitution >= 0.0f && restitution <= 1.0f))
        return false;
    if (!ValidCombine(frictionCombineMode) || !ValidCombine(restitutionCombineMode))
        return false;
    // The V frictions and the direction are checked only under this flag; without it they may hold
    // anything.
    if ((flags & kPhysicsMaterialAnisotropic) != 0)
    {
        const float length = Magnitude(dirOfAnisotropy);
        // A length of 1.0005 passes and 1.002 fails. Negating the comparison also rejects a NaN
        // length.
        if (!(std::fabs(length - 1.0f) < 1e-3f) || !NonNegative(dynamicFrictionV) || !NonNegative(staticFrictionV))
            return false;
    }
    return true;
}

bool PhysicsCapsuleControllerDesc::IsValid() const
{
    const bool finite = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
    // Infinity would pass the tests above 0, hence the finite checks; the slope limit's two bounds
    // already exclude it.
    return finite && radius > 0.0f && height > 0.0f && std::isfinite(radius) && std::isfinite(height) && slopeLimit >= 0.0f &&
           slopeLimit <= 1.0f && NonNegative(skinWidth) && NonNegative(stepOffset) &&
           interactionMode >= kPhysicsControllerInteractionInclude && interactionMode <= kPhysicsControllerInteractionUseFilter;
}

PhysicsKitBackend& GetPhysicsKitBackend() { return g_Kit.backend != nullptr ? *g_Kit.backend : GetBulletPhysicsKitBackend(); }
// Only the pointer is kept, so the backend must outlive its use here.
void SetPhysicsKitBackend(PhysicsKitBackend* backend) { g_Kit.backend = backend; }
