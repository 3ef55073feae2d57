#pragma once
// The full-screen view the game draws into: a GL view of the host kit whose layer gives the colour
// renderbuffer its storage. It takes several touches at once and exclusively, and hands every touch
// callback to the engine.
#include "Kits/Host/HostKit.h"

class EAGLView : public HostKit::TouchDelegate
{
public:
    explicit EAGLView(const HostKit::Rect& frame);
    ~EAGLView() override;
    EAGLView(const EAGLView&) = delete;
    EAGLView& operator=(const EAGLView&) = delete;

    HostKit::View* View() const { return m_View; }
    HostKit::GLLayer* Layer() const { return m_View->Layer(); }

    void TouchesBegan(const HostKit::TouchSet& changed, const HostKit::TouchSet& all) override;
    void TouchesMoved(const HostKit::TouchSet& changed, const HostKit::TouchSet& all) override;
    void TouchesEnded(const HostKit::TouchSet& changed, const HostKit::TouchSet& all) override;
    void TouchesCancelled(const HostKit::TouchSet& changed, const HostKit::TouchSet& all) override;

private:
    HostKit::View* m_View;
};

// The touch intake of the engine: the changed touches and all touches of the event; the phase is
// read from each touch. Counts the callbacks until the touch table takes them over.
void HostTouchesChanged(const HostKit::TouchSet& changed, const HostKit::TouchSet& all);
uint32_t HostTouchCallbackCount();
