// The web view simulator. A load is answered from a run-loop timer, as the platform answers
// from its own loading; a flag shared with the timer keeps a view destroyed in between from
// being called.
#include "Kits/Services/WebViewKit.h"

#include <map>
#include <memory>

namespace WebViewKit
{
namespace
{
std::map<std::string, DeviceError>& Failures()
{
    // One table for all views, built at first use; entries stay until ClearLoadFailures.
    static std::map<std::string, DeviceError> failures;
    return failures;
}
}

WebView::WebView(const HostKit::Rect& frame)
    : m_View(HostKit::CreateView(HostKit::ViewKind::kPlain, frame)), m_Alive(std::make_shared<bool>(true))
{}

// The pending timer holds its own reference to the flag, so it can read false after the view is
// gone and never touches the view.
WebView::~WebView()
{
    *m_Alive = false;
    HostKit::DestroyView(m_View);
}

void WebView::LoadRequest(const std::string& url)
{
    m_Requests.push_back(url);
    // Two loads before the timer runs get generations 1 and 2; the first answer then finds 1 != 2
    // and is dropped, though both addresses stay recorded.
    const unsigned generation = ++m_Generation;
    std::shared_ptr<bool> alive = m_Alive;
    HostKit::PerformAfterDelay(0, [this, alive, url, generation] {
        if (*alive)
            Answer(url, generation);
    });
}

void WebView::Answer(const std::string& url, unsigned generation)
{
    if (generation != m_Generation)
        return;
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidStartLoad(this);
    // Looked up when the answer is due, so a failure registered after the request still counts. A
    // failed load keeps the earlier content.
    auto failure = Failures().find(url);
    if (failure != Failures().end())
    {
        if (m_Delegate != nullptr)
            m_Delegate->WebViewDidFailLoad(this, failure->second);
        return;
    }
    // Set before the delegate is told, so the callback can already read the new content.
    m_Content = PageContent{false, url, std::string()};
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidFinishLoad(this);
}

void WebView::LoadHTMLString(const std::string& html, const std::string&)
{
    // Drops a pending answer, which would otherwise replace this HTML with the requested page.
    ++m_Generation;
    m_Content = PageContent{true, std::string(), html};
}

Button::Button(const HostKit::Rect& frame) : m_View(HostKit::CreateView(HostKit::ViewKind::kPlain, frame)) {}
Button::~Button() { HostKit::DestroyView(m_View); }

void Button::TouchUpInside()
{
    // Calling an empty std::function would throw, so a button without an action ignores the tap.
    if (m_Action)
        m_Action();
}

void SetLoadFailure(const std::string& url, const DeviceError& error) { Failures()[url] = error; }
void ClearLoadFailures() { Failures().clear(); }
}
