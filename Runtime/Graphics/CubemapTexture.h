#pragma once
// A Texture2D whose six images are the faces of a cube, square and of a
// power-of-two size, serialized exactly as a Texture2D. This device has no
// cube maps: while the capabilities say so, uploads are skipped and the
// pixels stay in memory.
#include "Runtime/Graphics/Texture2D.h"

class Cubemap : public Texture2D
{
    DECLARE_OBJECT_CLASS(Cubemap, Texture2D, 89)
public:
    Cubemap(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    // The Texture2D fields, under the class's own type name.
    DECLARE_OBJECT_SERIALIZE()

    virtual int GetDimension() const override { return kTexDimCUBE; }
    // Always six faces (the image count is ignored); "Texture has non-power of
    // two size" and "Cubemap faces must be square" refuse other sizes.
    virtual bool InitTexture(int width, int height, TextureFormat format, int flags = kMipMapFlag,
                             int imageCount = 6) override;
    virtual void UploadTexture(bool dontUseSubImage) override;

protected:
    virtual ~Cubemap() override {}
};
