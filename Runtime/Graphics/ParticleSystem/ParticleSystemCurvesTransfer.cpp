// The stored forms of the particle curves and gradients. A curve read from data gets its
// polynomial forms at once, so a loaded curve is as fast to evaluate as a built one.
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"

#include <type_traits>
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
// Lays out curves and gradients field by field, with one template per type serving writing,
// reading, reference remapping and type trees. The order of the Transfer calls is the stored
// order, so moving a call changes the format for data already written. MinMaxGradient nests its
// two gradients through SerializeTraits, and colours go through TransferColor in both. Only
// reading a MinMaxCurve does work beyond the fields.
const char* const kKeyNames[GradientNEW::kMaxNumKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
const char* const kColorTimeNames[GradientNEW::kMaxNumKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                               "ctime4", "ctime5", "ctime6", "ctime7"};
const char* const kAlphaTimeNames[GradientNEW::kMaxNumKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                               "atime4", "atime5", "atime6", "atime7"};

// Colours are transferred as one UInt32, and a colour inside a gradient need not lie on a
// 4-byte boundary: each one goes through an aligned copy.
template<class TransferFunction> void TransferColor(TransferFunction& transfer, ColorRGBA32& color, const char* name)
{
    // Starts from the current value so that writing sends it; after a read, the assignment below
    // carries the new value back.
    alignas(4) ColorRGBA32 copy = color;
    transfer.Transfer(copy, name);
    color = copy;
}
}

template<class TransferFunction> void SerializeTraits<GradientNEW>::Transfer(GradientNEW& data, TransferFunction& transfer)
{
    // All eight slots are transferred whatever the key counts say, so the layout is fixed; the
    // colours alone take 32 of the 66 bytes in kMinByteSize.
    for (int i = 0; i < GradientNEW::kMaxNumKeys; ++i)
        TransferColor(transfer, data.m_Keys[i], kKeyNames[i]);
    for (int i = 0; i < GradientNEW::kMaxNumKeys; ++i)
        transfer.Transfer(data.m_ColorTimes[i], kColorTimeNames[i]);
    for (int i = 0; i < GradientNEW::kMaxNumKeys; ++i)
        transfer.Transfer(data.m_AlphaTimes[i], kAlphaTimeNames[i]);
    transfer.Transfer(data.m_NumColorKeys, "m_NumColorKeys");
    transfer.Transfer(data.m_NumAlphaKeys, "m_NumAlphaKeys");
    transfer.Align();
}

template<class TransferFunction> void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar, "scalar");
    transfer.Transfer(maxCurve, "maxCurve");
    transfer.Transfer(minCurve, "minCurve");
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
    // Has to follow the fields, because the rebuild uses the scalar, the curves and the state just
    // read. The polynomials and isOptimized are not stored, so without this they would still
    // describe the values from before the read.
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        RebuildPolynomials();
}

template<class TransferFunction> void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxGradient, "maxGradient");
    transfer.Transfer(minGradient, "minGradient");
    TransferColor(transfer, minColor, "minColor");
    TransferColor(transfer, maxColor, "maxColor");
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
}

// The template bodies are in this source file, so other files can link only to the transfer types
// instantiated here; a new type needs a line in this macro and one for GradientNEW below.
#define VELTA_INSTANTIATE_PARTICLE_TRANSFER(Call)                                                                                          \
    template void Call<BinaryWriteTransfer>(BinaryWriteTransfer&);                                                                         \
    template void Call<BinaryReadTransfer>(BinaryReadTransfer&);                                                                           \
    template void Call<PPtrRemapTransfer>(PPtrRemapTransfer&);                                                                             \
    template void Call<TypeTreeTransfer>(TypeTreeTransfer&);

VELTA_INSTANTIATE_PARTICLE_TRANSFER(MinMaxCurve::Transfer)
VELTA_INSTANTIATE_PARTICLE_TRANSFER(MinMaxGradient::Transfer)

template void SerializeTraits<GradientNEW>::Transfer<BinaryWriteTransfer>(GradientNEW&, BinaryWriteTransfer&);
// Written out because these take the gradient besides the transfer, which the macro's one-argument
// form does not fit.
template void SerializeTraits<GradientNEW>::Transfer<BinaryReadTransfer>(GradientNEW&, BinaryReadTransfer&);
template void SerializeTraits<GradientNEW>::Transfer<PPtrRemapTransfer>(GradientNEW&, PPtrRemapTransfer&);
template void SerializeTraits<GradientNEW>::Transfer<TypeTreeTransfer>(GradientNEW&, TypeTreeTransfer&);
