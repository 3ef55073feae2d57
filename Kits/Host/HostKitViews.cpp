// The main screen and the view records.
#include <algorithm>
#include <cmath>
#include "Kits/Host/HostKitLocal.h"

namespace HostKit
{
// Holds the view tree and the main screen's size in points. Parent and child point at each other
// without ownership, and adding or removing changes both ends together. The shared state behind
// G() lists the windows and names the key window; construction and destruction keep it in step. A
// GL view is looked up from the key window down, so none is found until a window has been made
// key.
View* FindGLView(View* view)
{
    if (view == nullptr)
        return nullptr;
    if (view->Kind() == ViewKind::kGLView)
        return view;
    // Depth first, in list order: a match deep inside an earlier child wins over a later sibling.
    for (View* child : view->Subviews())
        if (View* found = FindGLView(child))
            return found;
    return nullptr;
}

// ---- Views ------------------------------------------------------------------------------------

Rect MainScreenBounds()
{
    const DeviceFacts& d = Device();
    const float scale = d.scale > 0 ? d.scale : 1.0f;
    // The shorter side is the width, however the device reports it: 2048 by 1536 pixels at scale 2
    // gives 768 by 1024 points.
    const float a = static_cast<float>(std::min(d.pixelWidth, d.pixelHeight)) / scale;
    const float b = static_cast<float>(std::max(d.pixelWidth, d.pixelHeight)) / scale;
    return Rect{0, 0, a, b};
}

float MainScreenScale() { return Device().scale; }
Rect ApplicationFrame() { return MainScreenBounds(); }
View* KeyWindowGLView() { return FindGLView(G().views.keyWindow); }

int32_t GLLayer::PixelWidth() const { return view ? static_cast<int32_t>(std::lround(view->bounds.width * view->contentScaleFactor)) : 0; }

int32_t GLLayer::PixelHeight() const
{
    return view ? static_cast<int32_t>(std::lround(view->bounds.height * view->contentScaleFactor)) : 0;
}

View::View(ViewKind kind, const Rect& frame) : m_Kind(kind)
{
    SetFrame(frame);
    m_Layer.view = this;
    if (kind == ViewKind::kWindow)
        G().views.windows.push_back(this);
}

View::~View()
{
    RemoveFromSuperview();
    // Children are detached, not deleted; whoever created them must still destroy them.
    for (View* child : m_Subviews)
        child->m_Superview = nullptr;
    if (G().views.keyWindow == this)
        G().views.keyWindow = nullptr;
    KitVector<View*>& windows = G().views.windows;
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    if (G().keyboard.responder == this)
        G().keyboard.responder = nullptr;
}

Rect View::Frame() const { return Rect{center.x - bounds.width * 0.5f, center.y - bounds.height * 0.5f, bounds.width, bounds.height}; }

void View::SetFrame(const Rect& frame)
{
    // The frame is not stored: {10, 20, 100, 50} becomes a 100 by 50 bounds with centre (60, 45),
    // from which Frame() works back to 10, 20.
    bounds = Rect{0, 0, frame.width, frame.height};
    center = Point{frame.x + frame.width * 0.5f, frame.y + frame.height * 0.5f};
}

void View::AddSubview(View* child)
{
    if (child == nullptr || child == this)
        return;
    // Leaving the old parent first keeps a view in one list at a time, and moves a child added
    // again to the end.
    child->RemoveFromSuperview();
    child->m_Superview = this;
    m_Subviews.push_back(child);
}

void View::RemoveFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    KitVector<View*>& siblings = m_Superview->m_Subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Superview = nullptr;
}

void View::BringSubviewToFront(View* child)
{
    // Adding it again puts it last in the list, which counts as the front.
    if (child != nullptr && child->m_Superview == this)
        AddSubview(child);
}

void View::MakeKeyAndVisible()
{
    hidden = false;
    if (m_Kind == ViewKind::kWindow)
        G().views.keyWindow = this;
}

View* CreateView(ViewKind kind, const Rect& frame) { return VELTA_NEW(View, kMemDefault)(kind, frame); }
void DestroyView(View* view) { VELTA_DELETE(view, kMemDefault); }
View* KeyWindow() { return G().views.keyWindow; }
const KitVector<View*>& Windows() { return G().views.windows; }
View* MainGLView() { return FindGLView(G().views.keyWindow); }
}
