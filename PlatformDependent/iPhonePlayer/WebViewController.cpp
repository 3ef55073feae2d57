// The in-application web view. A failed load replaces the page by a red error text; the error's
// description comes from outside (a server's or the network's words), so it is escaped before it
// becomes part of the HTML.
#include "PlatformDependent/iPhonePlayer/WebViewController.h"

#include "Runtime/Misc/Player.h"

namespace
{
// The page is cut at the %@ marker by WebViewErrorPage, so the marker must stay in this text
// exactly once.
const char* const kErrorPage = "<html><center><font size=+5 color='red'>An error occurred:<br>%@</font></center></html>";
// The two frames share an edge: the web view covers y 16 to 448 (16 + 432) and the button 448 to
// 480, so a change to one height has to move the other.
const HostKit::Rect kWebViewFrame = {0, 16, 320, 432};
const HostKit::Rect kCloseButtonFrame = {0, 448, 320, 32};
}

// Works one character at a time on the input and never rescans its output, so the & of a reference
// just written is not escaped again: a<b & c becomes a&lt;b &amp; c.
std::string EscapeHTML(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c; break;
        }
    }
    return escaped;
}

std::string WebViewErrorPage(const std::string& description)
{
    std::string page = kErrorPage;
    const size_t placeholder = page.find("%@");
    // The text is escaped before insertion, and the marker's position was found earlier, so a %@
    // inside the description stays as plain text.
    page.replace(placeholder, 2, EscapeHTML(description));
    return page;
}

WebViewController::WebViewController()
    : m_webView(new WebViewKit::WebView(kWebViewFrame)), m_closeButton(new WebViewKit::Button(kCloseButtonFrame))
{
    m_webView->whiteBackground = true;
    m_webView->scalesPageToFit = true;
    m_webView->SetDelegate(this);
    m_closeButton->roundedRectangle = true;
    m_closeButton->normalTitle = "Close";
    m_closeButton->clearBackground = true;
    // The lambda holds a bare this; the destructor deletes the button together with the
    // controller.
    m_closeButton->SetTouchUpInsideAction([this] { Action(); });
}

WebViewController::~WebViewController()
{
    // Both views leave their parent before their owners are deleted, so the window keeps no child
    // that is gone.
    m_webView->View()->RemoveFromSuperview();
    m_closeButton->View()->RemoveFromSuperview();
    delete m_webView;
    delete m_closeButton;
}

void WebViewController::Load(const std::string& url)
{
    // Without a key window nothing is shown, but the status bar still appears and the request is
    // still loaded.
    if (HostKit::View* window = HostKit::KeyWindow())
    {
        window->AddSubview(m_webView->View());
        window->AddSubview(m_closeButton->View());
    }
    HostKit::SetStatusBarHidden(false);
    m_webView->LoadRequest(url);
}

void WebViewController::Action()
{
    m_webView->View()->RemoveFromSuperview();
    m_closeButton->View()->RemoveFromSuperview();
    HostKit::SetStatusBarHidden(true);
    ChangePlayerPauseState(kPlayerRunning);
}

void WebViewController::WebViewDidFailLoad(WebViewKit::WebView* view, const DeviceError& error)
{
    // An error without a description still gives the error page, with nothing after its heading.
    const std::string description = error.hasDescription ? error.localizedDescription : std::string();
    m_webView->LoadHTMLString(WebViewErrorPage(description), std::string());
}
