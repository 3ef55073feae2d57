// The GL view: its host view and its touch callbacks, every one handed to the engine.
#include "Classes/EAGLView.h"
#include "Runtime/Platform/HostToEngine.h"

namespace
{
    // Shared by all views, and never reset here.
    uint32_t g_TouchCallbacks = 0;
}

EAGLView::EAGLView(const HostKit::Rect& frame)
    : m_View(HostKit::CreateView(HostKit::ViewKind::kGLView, frame))
{
    m_View->multipleTouch = true;
    m_View->exclusiveTouch = true;
    // The host view keeps a pointer to this object, so the destructor clears it before destroying
    // the view.
    m_View->SetTouchDelegate(this);
}

EAGLView::~EAGLView()
{
    m_View->SetTouchDelegate(nullptr);
    HostKit::DestroyView(m_View);
}

// The four callbacks share one path, since the engine takes the phase from the touches themselves.
void EAGLView::TouchesBegan(const HostKit::TouchSet& changed, const HostKit::TouchSet& all) { HostTouchesChanged(changed, all); }
void EAGLView::TouchesMoved(const HostKit::TouchSet& changed, const HostKit::TouchSet& all) { HostTouchesChanged(changed, all); }
void EAGLView::TouchesEnded(const HostKit::TouchSet& changed, const HostKit::TouchSet& all) { HostTouchesChanged(changed, all); }
void EAGLView::TouchesCancelled(const HostKit::TouchSet& changed, const HostKit::TouchSet& all) { HostTouchesChanged(changed, all); }

void HostTouchesChanged(const HostKit::TouchSet& changed, const HostKit::TouchSet& all)
{
    // Counts callbacks, not touches: two fingers landing in one event add 1.
    ++g_TouchCallbacks;
    HostProcessTouches(changed, all);
}

uint32_t HostTouchCallbackCount() { return g_TouchCallbacks; }
