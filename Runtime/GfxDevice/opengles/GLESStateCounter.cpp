// The counting table forwards every entry to a copy of the table it replaced; only the entries
// named in the state list count. The wrapper of an entry is one function per table member, made
// by the template below, so the table stays plain function pointers.
#include "Runtime/GfxDevice/opengles/GLESStateCounter.h"

#include "Runtime/GfxDevice/opengles/GLESDispatch.h"

namespace
{
// Counts state calls by putting a thin wrapper in front of chosen GL entry points.
// UseCountingGLESDispatch copies the current table twice, replaces the state entries of one copy
// with wrappers and makes that copy current; a wrapper adds one to the shared total and passes the
// call on through the other copy. Clears, draws, uploads and queries keep the pointers of the
// replaced table and are not counted.
struct CounterState
{
    GLESDispatch forward{};
    GLESDispatch counting{};
    uint64_t stateCalls = 0;
};
CounterState g_Counter;

template<auto Member> struct CountedCall;
// Deduces the result and argument types from the member pointer, so each entry gets its own static
// function with the exact signature its table slot needs. Void entries work too, since a void
// function may return a void call.
template<class R, class... A, R (*GLESDispatch::*Member)(A...)> struct CountedCall<Member>
{
    static R Call(A... arguments)
    {
        ++g_Counter.stateCalls;
        return (g_Counter.forward.*Member)(arguments...);
    }
};

template<auto Member> void Count(GLESDispatch& table) { table.*Member = &CountedCall<Member>::Call; }
}

void UseCountingGLESDispatch()
{
    g_Counter.forward = GLES();
    GLESDispatch& t = g_Counter.counting;
    // Starting from a full copy means that an entry not listed below still works and is simply not
    // counted.
    t = g_Counter.forward;
    Count<&GLESDispatch::ActiveTexture>(t);
    Count<&GLESDispatch::AlphaFunc>(t);
    Count<&GLESDispatch::BindTexture>(t);
    Count<&GLESDispatch::BlendFunc>(t);
    Count<&GLESDispatch::ClipPlanef>(t);
    Count<&GLESDispatch::Color4f>(t);
    Count<&GLESDispatch::ColorMask>(t);
    Count<&GLESDispatch::CullFace>(t);
    Count<&GLESDispatch::DepthFunc>(t);
    Count<&GLESDispatch::DepthMask>(t);
    Count<&GLESDispatch::Disable>(t);
    Count<&GLESDispatch::Enable>(t);
    Count<&GLESDispatch::Fogf>(t);
    Count<&GLESDispatch::Fogfv>(t);
    Count<&GLESDispatch::FrontFace>(t);
    Count<&GLESDispatch::Lightf>(t);
    Count<&GLESDispatch::Lightfv>(t);
    Count<&GLESDispatch::LightModelf>(t);
    Count<&GLESDispatch::LightModelfv>(t);
    Count<&GLESDispatch::Materialf>(t);
    Count<&GLESDispatch::Materialfv>(t);
    Count<&GLESDispatch::PolygonOffset>(t);
    Count<&GLESDispatch::Scissor>(t);
    Count<&GLESDispatch::TexParameteri>(t);
    Count<&GLESDispatch::Viewport>(t);
    Count<&GLESDispatch::BindBuffer>(t);
    Count<&GLESDispatch::ClientActiveTexture>(t);
    Count<&GLESDispatch::ColorPointer>(t);
    Count<&GLESDispatch::DisableClientState>(t);
    Count<&GLESDispatch::EnableClientState>(t);
    Count<&GLESDispatch::LoadMatrixf>(t);
    Count<&GLESDispatch::MatrixMode>(t);
    Count<&GLESDispatch::NormalPointer>(t);
    Count<&GLESDispatch::TexCoordPointer>(t);
    Count<&GLESDispatch::TexEnvf>(t);
    Count<&GLESDispatch::TexEnvfv>(t);
    Count<&GLESDispatch::TexEnvi>(t);
    Count<&GLESDispatch::VertexPointer>(t);
    SetGLESDispatch(&g_Counter.counting);
}

// The total is not reset when the table is installed again, so the count for one stretch is the
// difference of two readings.
uint64_t GetGLESStateCalls() { return g_Counter.stateCalls; }
