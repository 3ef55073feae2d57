#pragma once
// The in-application web view.
#include <string>
#include "Kits/Services/WebViewKit.h"

// An in-application web view with a Close button below it, shown over the game in the key
// window. Close takes both away, hides the status bar again and sets the player running. Who
// creates the controller, pauses the player before load and releases it after Close is not the
// controller's business. Main thread only.
class WebViewController : public WebViewKit::WebViewDelegate
{
public:
    WebViewController();   // init: the web view and the button, laid out for a 320 x 480 screen
    ~WebViewController() override;
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    void Load(const std::string& url);   // load:
    void Action();                       // action:, the Close button

    void WebViewDidStartLoad(WebViewKit::WebView* view) override {}
    void WebViewDidFinishLoad(WebViewKit::WebView* view) override {}
    // Shows the error's description, HTML-escaped, in the red error page.
    void WebViewDidFailLoad(WebViewKit::WebView* view, const DeviceError& error) override;

    WebViewKit::WebView* GetWebView() const { return m_webView; }
    WebViewKit::Button* GetCloseButton() const { return m_closeButton; }

private:
    WebViewKit::WebView* m_webView;
    WebViewKit::Button* m_closeButton;
};

// The error page's text with the description in place of its placeholder.
std::string WebViewErrorPage(const std::string& description);
// &, <, >, " and ' as character references.
std::string EscapeHTML(const std::string& text);
