#pragma once

// The base of the fifteen modules of a particle system. A module is never absent: a disabled one
// stays allocated and serialized, and only its enabled flag decides whether it runs. The owning
// system runs ValidateAfterTransfer after every transfer of the module, under every kind.
class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabledByDefault) : enabled(enabledByDefault) {}
    virtual ~ParticleSystemModule() {}
    // Clamps the fields and rebuilds the curves' polynomial forms.
    virtual void ValidateAfterTransfer() {}
    // The module's class name, which is also its serialized field and type name.
    virtual const char* GetName() const = 0;
    virtual bool SupportsProceduralPath() const { return true; }

    bool enabled;
};
