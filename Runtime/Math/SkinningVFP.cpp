// The batched skinning and vertex-transform loops, written once over four-lane columns.
#include "Runtime/Math/SkinningVFP.h"
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(VELTA_MATH_PORTABLE)
#include <xmmintrin.h>
#endif

// The loops are written once over a four-lane column type. Each lane does exactly the
// single-precision multiply and add sequence of the scalar form (no fused operations), so the
// vector build and the portable build give the same bits. Only rows 0 to 2 of a column are
// stored; lane 3 is computed and dropped. The streams are read linearly, which the hardware
// prefetcher follows: explicit prefetches measured slower here.
namespace
{
#if defined(__SSE2__) && !defined(VELTA_MATH_PORTABLE)
struct Column
{
    __m128 v;
};
// Unaligned load, so the matrices need no 16-byte alignment. It reads four floats, though the
// fourth never reaches the output.
inline Column LoadColumn(const float* p) { return Column{_mm_loadu_ps(p)}; }
inline Column Mul(Column a, float s) { return Column{_mm_mul_ps(a.v, _mm_set1_ps(s))}; }
inline Column Add(Column a, Column b) { return Column{_mm_add_ps(a.v, b.v)}; }
// Writes exactly 12 bytes: the low two lanes first, then lane 2 moved down from the high half. A
// full four-lane store would overwrite the float after the vector and could run past the end of
// the destination.
inline void Store3(float* dst, Column a)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(dst), a.v);
    _mm_store_ss(dst + 2, _mm_movehl_ps(a.v, a.v));
}
#else
struct Column
{
    float v[4];
};
inline Column LoadColumn(const float* p) { return Column{{p[0], p[1], p[2], p[3]}}; }
inline Column Mul(Column a, float s) { return Column{{a.v[0] * s, a.v[1] * s, a.v[2] * s, a.v[3] * s}}; }
inline Column Add(Column a, Column b) { return Column{{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}}; }
inline void Store3(float* dst, Column a)
{
    dst[0] = a.v[0];
    dst[1] = a.v[1];
    dst[2] = a.v[2];
}
#endif

struct Columns
{
    Column c0, c1, c2, t;
};

// Matrix4x4f is read column by column: elements 0 to 2 are the first axis and 12 to 14 the
// translation. Elements 3, 7, 11 and 15 land in the dropped lane, so a projective bottom row has
// no effect.
inline Columns LoadMatrix(const Matrix4x4f& m)
{
    return Columns{LoadColumn(m.m_Data), LoadColumn(m.m_Data + 4), LoadColumn(m.m_Data + 8), LoadColumn(m.m_Data + 12)};
}

// w0·a + w1·b, column by column.
inline Columns Blend(const Columns& a, float w0, const Columns& b, float w1)
{
    return Columns{Add(Mul(a.c0, w0), Mul(b.c0, w1)), Add(Mul(a.c1, w0), Mul(b.c1, w1)),
                   Add(Mul(a.c2, w0), Mul(b.c2, w1)), Add(Mul(a.t, w0), Mul(b.t, w1))};
}

inline Columns AddWeighted(const Columns& sum, const Columns& b, float w)
{
    return Columns{Add(sum.c0, Mul(b.c0, w)), Add(sum.c1, Mul(b.c1, w)), Add(sum.c2, Mul(b.c2, w)), Add(sum.t, Mul(b.t, w))};
}

// T + C0·x + C1·y + C2·z, in that order.
inline Column TransformPoint(const Columns& m, float x, float y, float z)
{
    return Add(Add(Add(m.t, Mul(m.c0, x)), Mul(m.c1, y)), Mul(m.c2, z));
}

// C0·x + C1·y + C2·z, in that order.
inline Column TransformDirection(const Columns& m, float x, float y, float z)
{
    return Add(Add(Mul(m.c0, x), Mul(m.c1, y)), Mul(m.c2, z));
}

// The macros below paste P, PN or PNT onto kChannels, so the enumerators' endings must match the
// names in the functions.
enum ChannelSet
{
    kChannelsP,
    kChannelsPN,
    kChannelsPNT
};

// One vertex's bone record and how its matrix is built. The general template has no definition, so
// a bone count other than 1, 2 or 4 fails to compile.
template<int Bones>
struct Influence;

template<>
struct Influence<1>
{
    int32_t index;
    static Columns Matrix(const Matrix4x4f* bones, const Influence& in) { return LoadMatrix(bones[in.index]); }
};

template<>
struct Influence<2>
{
    float weight[2];
    int32_t index[2];
    static Columns Matrix(const Matrix4x4f* bones, const Influence& in)
    {
        // Weights are applied as stored: 0.75 and 0.25 on bones whose translations have x = 4 and
        // x = 8 give 3 + 2 = 5. Weights that sum to something other than 1 scale the result.
        return Blend(LoadMatrix(bones[in.index[0]]), in.weight[0], LoadMatrix(bones[in.index[1]]), in.weight[1]);
    }
};

template<>
struct Influence<4>
{
    float weight[4];
    int32_t index[4];
    static Columns Matrix(const Matrix4x4f* bones, const Influence& in)
    {
        // All four matrices are loaded whatever their weights, so an unused slot with weight 0
        // still needs an index inside the bone array. The sum runs in slot order; regrouping it
        // could change the rounding.
        Columns m = Blend(LoadMatrix(bones[in.index[0]]), in.weight[0], LoadMatrix(bones[in.index[1]]), in.weight[1]);
        m = AddWeighted(m, LoadMatrix(bones[in.index[2]]), in.weight[2]);
        return AddWeighted(m, LoadMatrix(bones[in.index[3]]), in.weight[3]);
    }
};

// SkinVertices steps through the influence stream by casting it to this type, so any padding or
// added field would misread the records after the first.
static_assert(sizeof(Influence<1>) == 4 && sizeof(Influence<2>) == 16 && sizeof(Influence<4>) == 32, "influence records");

// Skins one packed stream: for each vertex it reads the fields into locals, builds the matrix from
// the vertex's influence record, writes the transformed fields at the same offsets and steps all
// three pointers. Channels and Words are compile-time constants, so the layout is fixed per
// instantiation.
template<int Bones, ChannelSet Channels, int Words>
void SkinVertices(const Matrix4x4f* bones, const void* srcVertices, const void* srcEnd, const void* influences, void* dstVertices)
{
    constexpr bool kNormals = Channels != kChannelsP;
    constexpr bool kTangents = Channels == kChannelsPNT;
    // PNT with 2 words takes 12 + 12 + 8 + 16 = 48 bytes; P with 2 words takes 20.
    constexpr size_t kStride = 12 + (kNormals ? 12 : 0) + 4 * Words + (kTangents ? 16 : 0);

    const uint8_t* src = static_cast<const uint8_t*>(srcVertices);
    const uint8_t* end = static_cast<const uint8_t*>(srcEnd);
    const Influence<Bones>* inf = static_cast<const Influence<Bones>*>(influences);
    uint8_t* dst = static_cast<uint8_t*>(dstVertices);
    do
    {
        // Everything of the vertex is read before anything is written, so the destination
        // may be the source.
        float in[10];
        uint32_t words[Words];
        std::memcpy(in, src, 12);
        size_t offset = 12;
        if (kNormals)
        {
            std::memcpy(in + 3, src + offset, 12);
            offset += 12;
        }
        std::memcpy(words, src + offset, 4 * Words);
        // Kept because offset moves on; the words go back to this same offset in the destination,
        // and the tangent follows them.
        size_t wordsOffset = offset;
        offset += 4 * Words;
        if (kTangents)
            std::memcpy(in + 6, src + offset, 16);

        Columns m = Influence<Bones>::Matrix(bones, *inf);

        float* out = reinterpret_cast<float*>(dst);
        Store3(out, TransformPoint(m, in[0], in[1], in[2]));
        // Without the translation column a direction is unaffected by where the bone sits, but it
        // takes on the matrix's scale, so a unit normal can come out with another length.
        if (kNormals)
            Store3(out + 3, TransformDirection(m, in[3], in[4], in[5]));
        std::memcpy(dst + wordsOffset, words, 4 * Words);
        if (kTangents)
        {
            float* t = reinterpret_cast<float*>(dst + wordsOffset + 4 * Words);
            Store3(t, TransformDirection(m, in[6], in[7], in[8]));
            std::memcpy(t + 3, in + 9, 4);
        }

        src += kStride;
        dst += kStride;
        ++inf;
    } while (src < end);
}

// Transforms a strided source by one matrix into packed vertices. Positions, copied words and
// tangents have separate start pointers that move in step, so the words and tangent may sit
// anywhere within the source vertex.
template<ChannelSet Channels, int Words>
void TransformVertices(const void* srcPositions, const void* srcEnd, const void* srcCopy, const Matrix4x4f* matrix,
                       void* dstVertices, int stride, const void* srcTangents)
{
    constexpr bool kNormals = Channels != kChannelsP;
    constexpr bool kTangents = Channels == kChannelsPNT;
    constexpr size_t kDstStride = 12 + (kNormals ? 12 : 0) + 4 * Words + (kTangents ? 16 : 0);

    const uint8_t* pos = static_cast<const uint8_t*>(srcPositions);
    const uint8_t* end = static_cast<const uint8_t*>(srcEnd);
    const uint8_t* copy = static_cast<const uint8_t*>(srcCopy);
    const uint8_t* tan = static_cast<const uint8_t*>(srcTangents);
    uint8_t* dst = static_cast<uint8_t*>(dstVertices);
    const Columns m = LoadMatrix(*matrix);
    do
    {
        float in[10];
        // The size is at least 1 because an array of length 0 is not valid C++, and this line is
        // compiled for Words = 0 too.
        uint32_t words[Words > 0 ? Words : 1];
        std::memcpy(in, pos, 12);
        if (kNormals)
            std::memcpy(in + 3, pos + 12, 12);
        if (Words > 0)
            std::memcpy(words, copy, 4 * Words);
        if (kTangents)
            std::memcpy(in + 6, tan, 16);

        float* out = reinterpret_cast<float*>(dst);
        Store3(out, TransformPoint(m, in[0], in[1], in[2]));
        size_t offset = 12;
        if (kNormals)
        {
            Store3(out + 3, TransformDirection(m, in[3], in[4], in[5]));
            offset += 12;
        }
        if (Words > 0)
            std::memcpy(dst + offset, words, 4 * Words);
        offset += 4 * Words;
        if (kTangents)
        {
            float* t = reinterpret_cast<float*>(dst + offset);
            Store3(t, TransformDirection(m, in[6], in[7], in[8]));
            std::memcpy(t + 3, in + 9, 4);
        }

        pos += stride;
        copy += stride;
        // The P and PN wrappers pass nullptr for the tangents, so the pointer is neither read nor
        // advanced for them.
        if (kTangents)
            tan += stride;
        // The destination advances by its own packed size: PN with 1 word writes 28 bytes a vertex
        // even if the source stride is 64.
        dst += kDstStride;
    } while (pos < end);
}
}

// Gives each template instantiation a plain external name, since the templates sit in an unnamed
// namespace. The names must match the header's declarations.
#define VELTA_DEFINE_SKIN(bones, channels, words) \
    void SkinVerticesVFP_##bones##Bone_##channels##_##words(const Matrix4x4f* boneMatrices, const void* srcVertices, \
                                                             const void* srcEnd, const void* influences, void* dstVertices) \
    { \
        SkinVertices<bones, kChannels##channels, words>(boneMatrices, srcVertices, srcEnd, influences, dstVertices); \
    }
VELTA_DEFINE_SKIN(1, P, 2) VELTA_DEFINE_SKIN(1, P, 4) VELTA_DEFINE_SKIN(1, PN, 2)
VELTA_DEFINE_SKIN(1, PN, 4) VELTA_DEFINE_SKIN(1, PNT, 2) VELTA_DEFINE_SKIN(1, PNT, 4)
VELTA_DEFINE_SKIN(2, P, 2) VELTA_DEFINE_SKIN(2, P, 4) VELTA_DEFINE_SKIN(2, PN, 2)
VELTA_DEFINE_SKIN(2, PN, 4) VELTA_DEFINE_SKIN(2, PNT, 2) VELTA_DEFINE_SKIN(2, PNT, 4)
VELTA_DEFINE_SKIN(4, P, 2) VELTA_DEFINE_SKIN(4, P, 4) VELTA_DEFINE_SKIN(4, PN, 2)
VELTA_DEFINE_SKIN(4, PN, 4) VELTA_DEFINE_SKIN(4, PNT, 2) VELTA_DEFINE_SKIN(4, PNT, 4)
#undef VELTA_DEFINE_SKIN

#define VELTA_DEFINE_TRANSFORM(channels, n) \
    void TransformVerticesVFP_##channels##_##n(const void* srcPositions, const void* srcEnd, const void* srcCopy, \
                                              const Matrix4x4f* matrix, void* dst, int stride) \
    { \
        TransformVertices<kChannels##channels, n>(srcPositions, srcEnd, srcCopy, matrix, dst, stride, nullptr); \
    }
#define VELTA_DEFINE_TRANSFORM_T(n) \
    void TransformVerticesVFP_PNT_##n(const void* srcPositions, const void* srcEnd, const void* srcCopy, \
                                     const Matrix4x4f* matrix, void* dst, int stride, const void* srcTangents) \
    { \
        TransformVertices<kChannelsPNT, n>(srcPositions, srcEnd, srcCopy, matrix, dst, stride, srcTangents); \
    }
VELTA_DEFINE_TRANSFORM(P, 0) VELTA_DEFINE_TRANSFORM(P, 1) VELTA_DEFINE_TRANSFORM(P, 2)
VELTA_DEFINE_TRANSFORM(P, 3) VELTA_DEFINE_TRANSFORM(P, 4) VELTA_DEFINE_TRANSFORM(P, 5)
VELTA_DEFINE_TRANSFORM(PN, 0) VELTA_DEFINE_TRANSFORM(PN, 1) VELTA_DEFINE_TRANSFORM(PN, 2)
VELTA_DEFINE_TRANSFORM(PN, 3) VELTA_DEFINE_TRANSFORM(PN, 4) VELTA_DEFINE_TRANSFORM(PN, 5)
VELTA_DEFINE_TRANSFORM_T(0) VELTA_DEFINE_TRANSFORM_T(1) VELTA_DEFINE_TRANSFORM_T(2)
VELTA_DEFINE_TRANSFORM_T(3) VELTA_DEFINE_TRANSFORM_T(4) VELTA_DEFINE_TRANSFORM_T(5)
#undef VELTA_DEFINE_TRANSFORM
#undef VELTA_DEFINE_TRANSFORM_T

const TransformVerticesFunc kTransformVerticesP[6] = {
    TransformVerticesVFP_P_0, TransformVerticesVFP_P_1, TransformVerticesVFP_P_2,
    TransformVerticesVFP_P_3, TransformVerticesVFP_P_4, TransformVerticesVFP_P_5};
// The position in the table is the word count, so entry 3 must be the function that copies 3
// words.
const TransformVerticesFunc kTransformVerticesPN[6] = {
    TransformVerticesVFP_PN_0, TransformVerticesVFP_PN_1, TransformVerticesVFP_PN_2,
    TransformVerticesVFP_PN_3, TransformVerticesVFP_PN_4, TransformVerticesVFP_PN_5};
// A separate function type, because these take the tangent pointer as a seventh argument.
const TransformVerticesTangentFunc kTransformVerticesPNT[6] = {
    TransformVerticesVFP_PNT_0, TransformVerticesVFP_PNT_1, TransformVerticesVFP_PNT_2,
    TransformVerticesVFP_PNT_3, TransformVerticesVFP_PNT_4, TransformVerticesVFP_PNT_5};
