#pragma once
// Implemented by PlatformDependent/iPhonePlayer/iPhoneWWW.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include "Runtime/Misc/WWW.h"

struct WWWTransfer;

// A download over HTTP or HTTPS on the shared transfer engine. Every transfer is driven by
// PollWWWTransfers on the main thread; its body grows in one buffer that is handed to the WWW
// base after every chunk. Credentials in the address's authority ("scheme://user:password@host")
// are taken out of the address and used to answer an authentication challenge.
class iPhoneWWW : public WWW
{
public:
    typedef std::map<std::string, std::string> Headers;

    // postLength -1 (or 0) sends a GET without the extra headers; else a POST with
    // "Content-Length" and the headers in name order.
    iPhoneWWW(const char* url, const void* postData, int postLength, const Headers& headers, bool cached, int cacheVersion);
    ~iPhoneWWW() override;

    void Retain() override;
    void Release() override;
    const UInt8* GetData() override;
    const UInt8* GetPartialData() override;
    size_t GetSize() override;
    size_t GetPartialSize() override;
    double GetETA() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    bool IsDone() override;
    float GetProgress() override;
    float GetUploadProgress() override;
    const char* GetError() override;
    const char* GetUrl() override { return m_Url.c_str(); }
    bool IsDownloadingDone() override;
    // Polls the transfers until this one has finished.
    void BlockUntilDone() override;
    int GetType() override { return kWWWTypePlain; }

    // The announced body length, else the reader's complete size once it parsed its header.
    size_t GetEstimatedSize();
    int GetReferenceCount();

private:
    std::shared_ptr<WWWTransfer> m_Transfer;
    std::string m_Url;
    std::recursive_mutex m_Mutex;
    int m_Counter = 0;
};

iPhoneWWW* CreateWWW(const char* url, const void* postData, int postLength, const iPhoneWWW::Headers& headers, bool cached, int cacheVersion);

// Moves every running transfer on, waiting at most timeoutSeconds for network activity; main
// thread. Returns the number of transfers still running.
int PollWWWTransfers(double timeoutSeconds);

// The user name and password of an address's authority (between "://" and the next "/"), each cut
// at 255 characters, and the address without them and their "@". An address without "://" is
// used as it is.
struct WWWCredentials
{
    std::string user;
    std::string password;
    std::string address;
    bool present = false;
};
WWWCredentials SplitWWWCredentials(const std::string& address);
