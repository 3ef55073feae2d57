#pragma once
// The device's web views, simulated: a page view records every request it is asked to load and
// the HTML strings it shows, and tells its delegate that a load started and finished or failed
// in the run-loop slice after the request (a failure when the test registered one for the
// address). Buttons are view records with a title and a touch-up-inside action. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include "Kits/Host/HostKit.h"
#include "Kits/Services/DeviceError.h"

namespace WebViewKit
{
class WebView;

class WebViewDelegate
{
public:
    virtual ~WebViewDelegate() = default;
    virtual void WebViewDidStartLoad(WebView* view) {}
    virtual void WebViewDidFinishLoad(WebView* view) {}
    virtual void WebViewDidFailLoad(WebView* view, const DeviceError& error) {}
};

// What the view shows: the page of an address, or an HTML string.
struct PageContent
{
    bool isHTML = false;
    std::string url;    // the loaded address
    std::string html;   // the shown HTML string
};

class WebView
{
public:
    explicit WebView(const HostKit::Rect& frame);
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    HostKit::View* View() const { return m_View; }
    void SetDelegate(WebViewDelegate* delegate) { m_Delegate = delegate; }
    bool whiteBackground = false;
    bool scalesPageToFit = false;

    // A request for the address; the answer comes in the next run-loop slice.
    void LoadRequest(const std::string& url);
    // Shown at once; no delegate call.
    void LoadHTMLString(const std::string& html, const std::string& baseURL);
    const PageContent& Content() const { return m_Content; }
    const HostKit::KitVector<std::string>& LoadedRequests() const { return m_Requests; }

private:
    void Answer(const std::string& url, unsigned generation);

    HostKit::View* m_View;
    WebViewDelegate* m_Delegate = nullptr;
    PageContent m_Content;
    HostKit::KitVector<std::string> m_Requests;
    unsigned m_Generation = 0;   // a view destroyed or loaded again drops the pending answer
    std::shared_ptr<bool> m_Alive;
};

class Button
{
public:
    explicit Button(const HostKit::Rect& frame);
    ~Button();
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    HostKit::View* View() const { return m_View; }
    bool roundedRectangle = false;
    bool clearBackground = false;
    std::string normalTitle;
    void SetTouchUpInsideAction(std::function<void()> action) { m_Action = std::move(action); }
    void TouchUpInside();   // what a test's tap does

private:
    HostKit::View* m_View;
    std::function<void()> m_Action;
};

// Loads of the address fail with the error from now on; an empty error list clears them.
void SetLoadFailure(const std::string& url, const DeviceError& error);
void ClearLoadFailures();
}
