// The optional modules' validation of their loaded values.
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModules.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

namespace
{
// NaN takes the lower bound.
float Clamp(float v, float lo, float hi) { return v > lo ? (v < hi ? v : hi) : lo; }

// NaN fails the comparison and becomes 0, as a negative scalar does. The rebuild comes last so
// that it sees the clamped scalar.
void ClampScalarNotBelowZero(MinMaxCurve& curve)
{
    curve.scalar = curve.scalar > 0.0f ? curve.scalar : 0.0f;
    curve.RebuildPolynomials();
}
}

void UVModule::ValidateAfterTransfer()
{
    animationType = std::clamp(animationType, 0, 1);
    tilesX = std::max(tilesX, 1);
    tilesY = std::max(tilesY, 1);
    // Whole cycles, at least one; NaN and infinities give one.
    const float whole = std::isfinite(cycles) ? std::trunc(cycles) : 1.0f;
    // 2.7 cycles become 2, while 0.4 truncates to 0 and is raised to 1.
    cycles = whole > 1.0f ? whole : 1.0f;
    // Needs tilesY already raised to at least 1: with 0 the upper bound would be -1, below the
    // lower one, which std::clamp does not allow.
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    frameOverTime.scalar = Clamp(frameOverTime.scalar, 0.0f, 1.0f);
    frameOverTime.RebuildPolynomials();
}

void ClampVelocityModule::ValidateAfterTransfer()
{
    // Above 1 the damping would overshoot: 9 against a limit of 5 with dampen 2 would end at 1.
    dampen = Clamp(dampen, 0.0f, 1.0f);
    ClampScalarNotBelowZero(x);
    ClampScalarNotBelowZero(y);
    ClampScalarNotBelowZero(z);
    ClampScalarNotBelowZero(magnitude);
}

// Equal ends would make SpeedScale divide by zero, so the lower end moves: (1, 1) becomes (0.999,
// 1).
void SizeBySpeedModule::ValidateAfterTransfer() { range.x = std::min(range.x, range.y - 0.001f); }
void ColorBySpeedModule::ValidateAfterTransfer() { range.x = std::min(range.x, range.y - 0.001f); }
// Here the upper end moves instead: (1, 1) becomes (1, 1.001).
void RotationBySpeedModule::ValidateAfterTransfer() { range.y = std::max(range.y, range.x + 0.001f); }

void CollisionModule::ValidateAfterTransfer()
{
    dampen = Clamp(dampen, 0.0f, 2.0f);
    bounce = Clamp(bounce, 0.0f, 2.0f);
    energyLossOnCollision = Clamp(energyLossOnCollision, 0.0f, 1.0f);
}

ParticleSystem* SubModule::ResolveSlot(int slot) const
{
    // An index outside the array yields null, just like an empty slot.
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    return subEmitters[slot].Get();
}
