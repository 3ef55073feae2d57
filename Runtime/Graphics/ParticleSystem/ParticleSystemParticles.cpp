// The particle store: resizing, removal by swap, copies, views of a caller's buffer, and the
// script's particle records in and out.
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include <utility>

namespace
{
// The false asks for growth to exactly n. Slots added by growth hold no defined values, so whoever
// grows the store must fill them before reading.
template<class T> void ResizeExact(dynamic_array<T>& array, size_t n) { array.resize_uninitialized(n, false); }
template<class T> void SwapAt(dynamic_array<T>& array, size_t a, size_t b) { std::swap(array[a], array[b]); }
// Copies raw bytes, which suits the plain float and color elements. The offset at counts elements,
// not bytes.
template<class T> void CopyArray(dynamic_array<T>& to, const dynamic_array<T>& from, size_t at)
{
    // An empty array may have no data pointer, and memcpy must not be given a null one even for
    // zero bytes.
    if (from.size() != 0)
        memcpy(static_cast<void*>(to.data() + at), from.data(), from.size() * sizeof(T));
}
// Turns the array into a view of n elements at cursor and returns the first byte after them, where
// the next array begins. For 10 vectors of 12 bytes the cursor moves by 120.
template<class T> uint8_t* External(dynamic_array<T>& array, uint8_t* cursor, size_t n)
{
    T* first = reinterpret_cast<T*>(cursor);
    array.assign_external(first, first + n);
    return cursor + n * sizeof(T);
}
}

// Both optional arrays start switched off, and most methods test the two flags before touching
// them.
ParticleSystemParticles::ParticleSystemParticles()
    : position(kMemParticles), velocity(kMemParticles), animatedVelocity(kMemParticles), axisOfRotation(kMemParticles),
      rotation(kMemParticles), angularVelocity(kMemParticles), size(kMemParticles), color(kMemParticles), randomValue(kMemParticles),
      remainingLifetime(kMemParticles), initialLifetime(kMemParticles), emitFraction(kMemParticles), usesAxisOfRotation(false),
      usesEmitFraction(false)
{}

// The arrays must change size together, because array_size() reads only position and stands for
// them all.
void ParticleSystemParticles::Resize(size_t n)
{
    ResizeExact(position, n);
    ResizeExact(velocity, n);
    ResizeExact(animatedVelocity, n);
    ResizeExact(rotation, n);
    ResizeExact(angularVelocity, n);
    ResizeExact(size, n);
    ResizeExact(color, n);
    ResizeExact(randomValue, n);
    ResizeExact(remainingLifetime, n);
    ResizeExact(initialLifetime, n);
    // A switched-off array is left alone; enabling it later sizes it to the particle count of that
    // moment.
    if (usesAxisOfRotation)
        ResizeExact(axisOfRotation, n);
    if (usesEmitFraction)
        ResizeExact(emitFraction, n);
}

// The store does not shrink here: the caller lowers the count afterwards. With 5 particles,
// removing 1 copies slot 4 into slot 1, and slot 4 stays until a Resize(4). A loop must then visit
// slot i again, since it holds a different particle.
void ParticleSystemParticles::RemoveBySwap(size_t i, size_t last)
{
    position[i] = position[last];
    velocity[i] = velocity[last];
    animatedVelocity[i] = animatedVelocity[last];
    rotation[i] = rotation[last];
    angularVelocity[i] = angularVelocity[last];
    size[i] = size[last];
    color[i] = color[last];
    randomValue[i] = randomValue[last];
    remainingLifetime[i] = remainingLifetime[last];
    initialLifetime[i] = initialLifetime[last];
    if (usesAxisOfRotation)
        axisOfRotation[i] = axisOfRotation[last];
    if (usesEmitFraction)
        emitFraction[i] = emitFraction[last];
}

// Every present attribute moves, or a particle would end up with another one's values.
void ParticleSystemParticles::Swap(size_t a, size_t b)
{
    SwapAt(position, a, b);
    SwapAt(velocity, a, b);
    SwapAt(animatedVelocity, a, b);
    SwapAt(rotation, a, b);
    SwapAt(angularVelocity, a, b);
    SwapAt(size, a, b);
    SwapAt(color, a, b);
    SwapAt(randomValue, a, b);
    SwapAt(remainingLifetime, a, b);
    SwapAt(initialLifetime, a, b);
    if (usesAxisOfRotation)
        SwapAt(axisOfRotation, a, b);
    if (usesEmitFraction)
        SwapAt(emitFraction, a, b);
}

// With at = 100 and 20 particles in other, slots 100 to 119 are written, so this store needs at
// least 120. This store's flags decide what is copied: an optional array that only other has is
// left out.
void ParticleSystemParticles::CopyFrom(const ParticleSystemParticles& other, size_t at)
{
    CopyArray(position, other.position, at);
    CopyArray(velocity, other.velocity, at);
    CopyArray(animatedVelocity, other.animatedVelocity, at);
    CopyArray(rotation, other.rotation, at);
    CopyArray(angularVelocity, other.angularVelocity, at);
    CopyArray(size, other.size, at);
    CopyArray(color, other.color, at);
    CopyArray(randomValue, other.randomValue, at);
    CopyArray(remainingLifetime, other.remainingLifetime, at);
    CopyArray(initialLifetime, other.initialLifetime, at);
    if (usesAxisOfRotation)
        CopyArray(axisOfRotation, other.axisOfRotation, at);
    if (usesEmitFraction)
        CopyArray(emitFraction, other.emitFraction, at);
}

// The ten fixed arrays take 64 bytes per particle, the axis 12 more and the fraction 4, which
// gives kMaxParticleSize. The flags must be set before the call, since they shape the layout: the
// fraction starts at byte 76n with the axis present, at 64n without it.
void ParticleSystemParticles::AssignExternal(uint8_t* buffer, size_t n)
{
    uint8_t* cursor = buffer;
    cursor = External(position, cursor, n);
    cursor = External(velocity, cursor, n);
    cursor = External(animatedVelocity, cursor, n);
    cursor = External(rotation, cursor, n);
    cursor = External(angularVelocity, cursor, n);
    cursor = External(size, cursor, n);
    cursor = External(color, cursor, n);
    cursor = External(randomValue, cursor, n);
    cursor = External(remainingLifetime, cursor, n);
    cursor = External(initialLifetime, cursor, n);
    if (usesAxisOfRotation)
        cursor = External(axisOfRotation, cursor, n);
    if (usesEmitFraction)
        External(emitFraction, cursor, n);
}

void ParticleSystemParticles::EnableAxisOfRotation()
{
    // A second call must not reset axes that particles already have.
    if (usesAxisOfRotation)
        return;
    usesAxisOfRotation = true;
    // Only the present particles are filled below; slots that a later Resize adds need their axis
    // set by whoever starts the particles.
    axisOfRotation.resize_uninitialized(array_size(), false);
    for (size_t i = 0; i < axisOfRotation.size(); ++i)
        axisOfRotation[i] = Vector3f(0.0f, 1.0f, 0.0f);
}

void ParticleSystemParticles::EnableEmitFraction()
{
    // Fractions already stored survive a repeated call.
    if (usesEmitFraction)
        return;
    usesEmitFraction = true;
    emitFraction.resize_uninitialized(array_size(), false);
    for (size_t i = 0; i < emitFraction.size(); ++i)
        emitFraction[i] = 0.0f;
}

void ParticleSystemParticles::CopyFromScript(const ParticleSystemParticle* records, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const ParticleSystemParticle& r = records[i];
        position[i] = r.position;
        velocity[i] = r.velocity;
        animatedVelocity[i] = r.animatedVelocity;
        // Written without testing the flag, as is emitFraction below, so both arrays must have
        // been enabled and sized first.
        axisOfRotation[i] = r.axisOfRotation;
        rotation[i] = r.rotation;
        angularVelocity[i] = r.angularVelocity;
        size[i] = r.size;
        color[i] = r.color;
        randomValue[i] = r.randomValue;
        remainingLifetime[i] = r.remainingLifetime;
        initialLifetime[i] = r.initialLifetime;
        emitFraction[i] = r.emitFraction;
    }
}

void ParticleSystemParticles::CopyToScript(ParticleSystemParticle* records, size_t count) const
{
    for (size_t i = 0; i < count; ++i)
    {
        ParticleSystemParticle& r = records[i];
        r.position = position[i];
        r.velocity = velocity[i];
        r.animatedVelocity = animatedVelocity[i];
        // Without the flag the array has no element i to read, so the record gets a fixed z axis.
        r.axisOfRotation = usesAxisOfRotation ? axisOfRotation[i] : Vector3f(0.0f, 0.0f, 1.0f);
        r.rotation = rotation[i];
        r.angularVelocity = angularVelocity[i];
        r.size = size[i];
        r.color = color[i];
        r.randomValue = randomValue[i];
        r.remainingLifetime = remainingLifetime[i];
        r.initialLifetime = initialLifetime[i];
        // The substitute 0 equals what EnableEmitFraction gives present particles.
        r.emitFraction = usesEmitFraction ? emitFraction[i] : 0.0f;
    }
}
