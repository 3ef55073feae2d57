#pragma once
// A volume texture: a Texture2D whose images are its depth slices, every size
// a power of two. Never loaded from data (the class is not registered): made
// from code with Create. This device has no volume textures, so an upload ends
// in the device's report.
#include "Runtime/Graphics/Texture2D.h"

class Texture3D : public Texture2D
{
    DECLARE_OBJECT_CLASS(Texture3D, Texture2D, 117)
public:
    Texture3D(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    // A new volume texture with an instance ID; destroyed with
    // DestroySingleObject.
    static Texture3D* Create();

    virtual int GetDimension() const override { return kTexDim3D; }
    // imageCount is the depth; "Texture has non-power of two size" refuses a
    // size or depth that is not a power of two.
    virtual bool InitTexture(int width, int height, TextureFormat format, int flags = kMipMapFlag,
                             int depth = 1) override;
    virtual void UploadTexture(bool dontUseSubImage) override;
    int GetDepth() const { return m_ImageCount; }

protected:
    virtual ~Texture3D() override {}
};
