// Downloads on the device: the transfer engine, credentials, progress and waiting.
#include "Runtime/Platform/iPhoneWWW.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>
#include <curl/curl.h>

#include "Runtime/Platform/VeltaWebStream.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Runs downloads on libcurl's multi interface, without a thread of its own: transfers advance
    // only while PollWWWTransfers runs. The constructor sets up a curl handle and hands its state
    // to the shared engine. During a poll curl calls OnHeader and OnData, which fill in the sizes,
    // the buffer and the time estimate; a completed transfer is then taken off the engine and
    // passed to Ended, which settles its error text. The getters of the download object just read
    // that shared state.
    const size_t kCredentialLimit = 255;
    // The announced length sizes the buffer only up to this; beyond it the buffer grows with the data.
    const size_t kMaxAnnouncedAllocation = 64 * 1024 * 1024;
    const size_t kInitialAllocation = 2;
    const char* kOutOfMemory = "WWW: out of memory";
    const long kUnauthorized = 401;
    // A server may redirect a transfer to itself forever: past this many redirects (the transfer
    // library's own default in its later versions) the transfer ends with the library's error.
    const long kMaxRedirects = 30;
}

// The state of one transfer, shared by the download object and the transfer engine: the engine
// keeps it until the connection has ended, the download until it is destroyed.
struct WWWTransfer
{
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    iPhoneWWW* www = nullptr;   // null once the download object is gone
    bool finished = false;
    bool uploadFinished = false;
    // Set by Cancel and obeyed by OnData, which refuses the next chunk.
    bool aborted = false;
    bool sentCredentials = false;
    UInt8* data = nullptr;
    size_t allocSize = 0;
    size_t size = 0;
    size_t estimatedSize = 0;
    // Infinite until the first chunk allows an estimate.
    double eta = std::numeric_limits<double>::infinity();
    double startTime = 0.0;
    std::string error;
    // Curl keeps only a pointer to the body, so this copy must stay unchanged for as long as the
    // handle lives.
    std::string post;
    char curlError[CURL_ERROR_SIZE] = {};

    ~WWWTransfer()
    {
        // The handle goes first, since it still refers to the header list. It must have left the
        // multi handle by now, which PollWWWTransfers sees to before it drops its share.
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
        std::free(data);
    }

    void Finish(const std::string& errorText)
    {
        // The first outcome wins: an out-of-memory text set in OnData is not replaced by the write
        // error curl reports afterwards.
        if (finished)
            return;
        finished = true;
        error = errorText;
    }
};

namespace
{
    struct TransferEngine
    {
        CURLM* multi = nullptr;
        std::vector<std::shared_ptr<WWWTransfer>> running;
    };
    TransferEngine g_Engine;

    CURLM* Multi()
    {
        if (g_Engine.multi == nullptr)
        {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            g_Engine.multi = curl_multi_init();
        }
        return g_Engine.multi;
    }

    // A line break inside a name or value would end the header early and make the rest a header of
    // its own.
    bool HoldsLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

    // Curl passes one header line per call and gives up the transfer unless the full length is
    // returned.
    size_t OnHeader(char* buffer, size_t size, size_t count, void* user)
    {
        WWWTransfer* transfer = static_cast<WWWTransfer*>(user);
        const size_t length = size * count;
        // Each response (an interim one, a challenge, the final one) announces its own length.
        if (length >= 5 && std::memcmp(buffer, "HTTP/", 5) == 0)
            transfer->estimatedSize = 0;
        // The blank line ends a response's headers; interim (1xx) responses and an
        // authentication challenge that will be answered are not the response.
        if (length <= 2 && (length == 0 || buffer[0] == '\r' || buffer[0] == '\n'))
        {
            long code = 0;
            curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &code);
            if (code >= 200 || code == 0)
            {
                transfer->uploadFinished = true;
                curl_off_t announced = -1;
                curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
                // Curl reports -1 when the server announces no length. The estimate then stays 0,
                // and so does the progress.
                if (announced > 0)
                    transfer->estimatedSize = static_cast<size_t>(announced);
            }
        }
        return length;
    }

    size_t OnData(char* buffer, size_t size, size_t count, void* user)
    {
        WWWTransfer* transfer = static_cast<WWWTransfer*>(user);
        const size_t n = size * count;
        if (transfer->www == nullptr || transfer->aborted)
            return CURL_WRITEFUNC_ERROR;   // cancels the connection
        if (transfer->data == nullptr)
            return CURL_WRITEFUNC_ERROR;
        // Written as a subtraction, because the sum itself could wrap around and pass the test.
        if (n > std::numeric_limits<size_t>::max() - transfer->size)
        {
            ErrorString(kOutOfMemory);
            transfer->Finish(kOutOfMemory);
            return CURL_WRITEFUNC_ERROR;
        }
        if (transfer->size + n > transfer->allocSize)
        {
            const size_t estimated = std::min(transfer->www->GetEstimatedSize(), kMaxAnnouncedAllocation);
            // An announced size that covers the data is allocated in one go; otherwise the buffer
            // grows by half plus the chunk. Chunks of 1000 bytes with no announced size take it
            // from 2 to 1003 and then to 2504.
            size_t grown = estimated >= transfer->size + n ? estimated
                                                           : static_cast<size_t>(static_cast<double>(transfer->allocSize) * 1.5) + n;
            // Catches a sum that wrapped around for huge sizes.
            if (grown < transfer->size + n)
                grown = transfer->size + n;
            // Kept in a separate pointer: when realloc fails the old block is still valid, and the
            // destructor has to free it.
            UInt8* bigger = static_cast<UInt8*>(std::realloc(transfer->data, grown));
            if (bigger == nullptr)
            {
                ErrorString(kOutOfMemory);
                transfer->Finish(kOutOfMemory);
                return CURL_WRITEFUNC_ERROR;
            }
            transfer->data = bigger;
            transfer->allocSize = grown;
        }
        std::memcpy(transfer->data + transfer->size, buffer, n);
        transfer->size += n;
        transfer->eta = ComputeDownloadETA(static_cast<SInt64>(transfer->size), static_cast<SInt64>(transfer->estimatedSize), transfer->startTime);
        transfer->www->FeedWebStream(false);
        // Checked again in case the download was cancelled or destroyed during the feed. The state
        // itself stays valid, because the engine holds a share while curl is running.
        if (transfer->aborted || transfer->www == nullptr)
            return CURL_WRITEFUNC_ERROR;
        return n;
    }

    void Ended(const std::shared_ptr<WWWTransfer>& transfer, CURLcode result)
    {
        long code = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &code);
        if (transfer->finished)
            return;   // already ended with its own error
        // Curl's own buffer has the more detailed text, and the generic one serves when it is
        // empty. HTTP statuses such as 404 are no curl error, so they finish without an error text
        // and keep their body.
        if (result != CURLE_OK)
            transfer->Finish(transfer->curlError[0] != 0 ? std::string(transfer->curlError) : std::string(curl_easy_strerror(result)));
        else if (code == kUnauthorized && transfer->sentCredentials)
            // The server refused the credentials once; asking again would only repeat them.
            transfer->Finish("Authentication failed");
        else
            transfer->Finish(std::string());
        // The closing feed is for successful transfers; a failed one counts as done in IsDone
        // without it.
        if (transfer->www != nullptr && transfer->error.empty())
            transfer->www->FeedWebStream(true);
    }
}

// Takes the user info out of an address: "me:pw" before the host gives user "me", password "pw"
// and an address without them. An address with no scheme or no user info comes back unchanged,
// with present false.
WWWCredentials SplitWWWCredentials(const std::string& address)
{
    WWWCredentials result;
    result.address = address;
    const size_t scheme = address.find("://");
    if (scheme == std::string::npos)
        return result;
    const size_t start = scheme + 3;
    // The host part ends at the first slash, so an @ in the path is not taken for the end of user
    // info.
    size_t end = address.find('/', start);
    if (end == std::string::npos)
        end = address.size();
    const size_t at = address.find('@', start);
    if (at == std::string::npos || at >= end)
        return result;
    result.present = true;
    const std::string userInfo = address.substr(start, at - start);
    const size_t colon = userInfo.find(':');
    // Without a colon the position is npos and the whole text is the user. An empty user leaves
    // both fields empty, yet the user info is still removed below.
    const std::string user = userInfo.substr(0, colon);
    if (!user.empty())
    {
        result.user = user.substr(0, kCredentialLimit);
        // A user name past the limit leaves the password unread.
        if (user.size() <= kCredentialLimit && colon != std::string::npos)
            result.password = userInfo.substr(colon + 1, kCredentialLimit);
    }
    result.address = address.substr(0, start) + address.substr(at + 1);
    return result;
}

// Failures here do not throw. They finish the transfer with an error before it reaches the engine,
// so IsDone and GetError report them at once.
iPhoneWWW::iPhoneWWW(const char* url, const void* postData, int postLength, const Headers& headers, bool cached, int cacheVersion)
    : WWW(cached, cacheVersion), m_Transfer(std::make_shared<WWWTransfer>())
{
    WWWTransfer& t = *m_Transfer;
    t.www = this;
    // Two zeroed bytes give an empty body a valid pointer as well; OnData takes a null buffer as a
    // failure.
    t.data = static_cast<UInt8*>(std::calloc(kInitialAllocation, 1));
    t.allocSize = t.data != nullptr ? kInitialAllocation : 0;
    t.startTime = GetDownloadClockSeconds();

    const WWWCredentials credentials = SplitWWWCredentials(url != nullptr ? url : "");
    m_Url = credentials.address;

    // A null body or a length of 0 or less makes a plain GET, for which the given headers are
    // neither checked nor sent.
    const bool posting = postData != nullptr && postLength > 0;
    if (posting)
    {
        for (const auto& header : headers)
            if (HoldsLineBreak(header.first) || HoldsLineBreak(header.second) || header.first.empty())
            {
                ErrorString("WWW: a header name or value holds a line break: " + header.first);
                t.Finish("Header name or value holds a line break");
                return;
            }
    }

    t.easy = curl_easy_init();
    if (t.easy == nullptr || t.data == nullptr)
    {
        t.Finish(kOutOfMemory);
        return;
    }
    CURL* easy = t.easy;
    curl_easy_setopt(easy, CURLOPT_URL, m_Url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.curlError);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnData);
    // Curl gets a bare pointer to the shared state, not to this object, so the callbacks still
    // have valid memory after the download has been destroyed.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // A redirect may not steer the transfer away from HTTP.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate's name matches the host.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which would be a hazard in a process with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (credentials.present)
    {
        // Sent only in answer to a challenge.
        curl_easy_setopt(easy, CURLOPT_USERNAME, credentials.user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, credentials.password.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY));
        t.sentCredentials = true;
    }
    if (posting)
    {
        t.post.assign(static_cast<const char*>(postData), static_cast<size_t>(postLength));
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.post.data());
        // With an explicit size the body may contain zero bytes; otherwise curl would measure it
        // as a C string.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.post.size()));
        t.headerList = curl_slist_append(t.headerList, ("Content-Length: " + std::to_string(postLength)).c_str());
        for (const auto& header : headers)
            t.headerList = curl_slist_append(t.headerList, (header.first + ": " + header.second).c_str());
        // The body goes at once, without waiting for an interim answer.
        t.headerList = curl_slist_append(t.headerList, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);
    }
    if (curl_multi_add_handle(Multi(), easy) != CURLM_OK)
    {
        t.Finish("WWW: the transfer could not be started");
        return;
    }
    // Added only once curl has accepted the handle, so each running entry will get its completion
    // message.
    g_Engine.running.push_back(m_Transfer);
}

iPhoneWWW::~iPhoneWWW()
{
    // The connection ends at its next chunk; the engine lets go of the state then.
    m_Transfer->www = nullptr;
}

void iPhoneWWW::Retain()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    ++m_Counter;
}

void iPhoneWWW::Release()
{
    // The lock has to be released before the deletion, since the mutex is a member and unlocking
    // it afterwards would touch freed memory.
    bool last = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        last = --m_Counter < 1;
    }
    if (last)
        delete this;
}

int iPhoneWWW::GetReferenceCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Counter;
}

// The buffer may move when it grows, so the pointer should not be kept across a poll.
const UInt8* iPhoneWWW::GetData() { return m_Transfer->data; }
const UInt8* iPhoneWWW::GetPartialData() { return m_Transfer->data; }
size_t iPhoneWWW::GetSize() { return m_Transfer->size; }
size_t iPhoneWWW::GetPartialSize() { return m_Transfer->size; }
double iPhoneWWW::GetETA() { return m_Transfer->finished ? 0.0 : m_Transfer->eta; }

// Only raises a flag: the transfer ends when its next chunk is refused, so polling must go on. A
// finished transfer is left as it is.
void iPhoneWWW::Cancel()
{
    if (!m_Transfer->finished)
        m_Transfer->aborted = true;
}

// With a web stream attached the stream decides, because it may still be working on data after the
// transfer has ended.
bool iPhoneWWW::IsDone()
{
    // A transfer that failed is done even when a reader had already started on its body.
    if (m_WebStream != nullptr && !(m_Transfer->finished && !m_Transfer->error.empty()))
        return m_WebStream->IsFinished() || !m_WebStream->GetError().empty();
    return m_Transfer->finished;
}

float iPhoneWWW::GetProgress()
{
    // Stays 0 while the length is unknown; 50 of 200 bytes give 0.25.
    return m_Transfer->estimatedSize > 0 ? static_cast<float>(m_Transfer->size) / static_cast<float>(m_Transfer->estimatedSize) : 0.0f;
}

// Jumps from 0 to 1 when the response headers are in; there are no steps between.
float iPhoneWWW::GetUploadProgress() { return m_Transfer->uploadFinished ? 1.0f : 0.0f; }
const char* iPhoneWWW::GetError() { return m_Transfer->error.empty() ? nullptr : m_Transfer->error.c_str(); }
bool iPhoneWWW::IsDownloadingDone() { return m_Transfer->finished; }

void iPhoneWWW::BlockUntilDone()
{
    // Each round waits up to 50 ms and moves the other running transfers along too. An empty
    // engine also ends the loop.
    while (!m_Transfer->finished && PollWWWTransfers(0.05) > 0) {}
}

// Falls back to the size the stream knows when the server announced none; OnData sizes its buffer
// by this answer.
size_t iPhoneWWW::GetEstimatedSize()
{
    if (m_Transfer->estimatedSize != 0)
        return m_Transfer->estimatedSize;
    return m_WebStream != nullptr ? GetStreamCompleteSize(this) : 0;
}

iPhoneWWW* CreateWWW(const char* url, const void* postData, int postLength, const iPhoneWWW::Headers& headers, bool cached, int cacheVersion)
{
    return new iPhoneWWW(url, postData, postLength, headers, cached, cacheVersion);
}

// Returns how many transfers the engine still holds, including those whose download object is
// gone. A timeout of 0 does the work at hand without waiting.
int PollWWWTransfers(double timeoutSeconds)
{
    if (g_Engine.running.empty())
        return 0;
    CURLM* multi = Multi();
    int active = 0;
    curl_multi_perform(multi, &active);
    if (active > 0 && timeoutSeconds > 0.0)
    {
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(timeoutSeconds * 1000.0), nullptr);
        // Handles at once what arrived during the wait, instead of leaving it to the next poll.
        curl_multi_perform(multi, &active);
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        for (size_t i = 0; i < g_Engine.running.size(); ++i)
        {
            // This copy keeps the state alive once the engine's entry is erased, even if the
            // download object no longer exists.
            std::shared_ptr<WWWTransfer> transfer = g_Engine.running[i];
            if (transfer->easy != message->easy_handle)
                continue;
            // Read before the handle is removed, because curl's message does not survive the
            // removal.
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, transfer->easy);
            g_Engine.running.erase(g_Engine.running.begin() + i);
            Ended(transfer, result);
            break;
        }
    }
    return static_cast<int>(g_Engine.running.size());
}
