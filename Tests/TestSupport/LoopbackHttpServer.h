/*
 * Listens from construction on and serves on a background thread, which polls in slices of 20 ms
 * so that it soon notices the stop flag the destructor sets. A connection's bytes collect in one
 * buffer, from which first a head and then its body are cut. The request is stored under a mutex
 * before the responder gets it, and the responder runs on the server's thread, not the test's.
 */
#pragma once
// An HTTP server on 127.0.0.1 at an ephemeral port, for tests of transfers: plain sockets, one
// thread, one connection at a time. Each request (head and body by its "Content-Length") is
// recorded and handed to the test's responder, which writes raw bytes back and says whether the
// connection stays open.
#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct LoopbackRequest
{
    std::string head;   // request line and headers, up to the blank line
    std::string body;

    std::string Line() const { return head.substr(0, head.find("\r\n")); }
    bool HasHeader(const std::string& name) const { return Header(name) != nullptr; }
    // The value of the header of that name (case-sensitive), or null.
    const std::string* Header(const std::string& name) const
    {
        // The returned pointer leads to this one member, so the next Header or HasHeader call on
        // the same request overwrites the value.
        m_Value.clear();
        // The leading line break ties the match to the start of a header line and keeps the
        // request line out.
        const std::string key = "\r\n" + name + ": ";
        const size_t at = head.find(key);
        if (at == std::string::npos)
            return nullptr;
        const size_t start = at + key.size();
        // The last header has no line break after it: find gives npos, and substr clips the huge
        // count to the end of head.
        m_Value = head.substr(start, head.find("\r\n", start) - start);
        return &m_Value;
    }

private:
    mutable std::string m_Value;
};

class LoopbackHttpServer
{
public:
    // Writes the response; returns false to close the connection afterwards.
    typedef std::function<bool(const LoopbackRequest&, LoopbackHttpServer&, int socket)> Responder;

    explicit LoopbackHttpServer(Responder responder) : m_Responder(std::move(responder))
    {
        m_Listener = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(m_Listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which getsockname reads back below.
        address.sin_port = 0;
        bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_Listener, 8);
        socklen_t length = sizeof address;
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        // Started last, when the socket already listens and m_Port is set, since the thread uses
        // the members at once.
        m_Thread = std::thread([this] { Serve(); });
    }

    ~LoopbackHttpServer()
    {
        // The join waits for a running responder to return, so one that blocks has to watch
        // Stopping(). The listener is closed afterwards because the thread polls it until then.
        m_Stop = true;
        m_Thread.join();
        close(m_Listener);
    }

    int Port() const { return m_Port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }

    std::vector<LoopbackRequest> Requests()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Requests;
    }

    // Blocks until every byte is written (or the peer is gone: false).
    static bool Send(int socket, const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size())
        {
            // MSG_NOSIGNAL makes a write to a closed peer fail here instead of raising SIGPIPE,
            // which would end the test process.
            const ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    bool Stopping() const { return m_Stop.load(); }

private:
    bool Readable(int socket)
    {
        pollfd entry{socket, POLLIN, 0};
        return poll(&entry, 1, 20) > 0;
    }

    void Serve()
    {
        while (!m_Stop)
        {
            if (!Readable(m_Listener))
                continue;
            const int connection = accept(m_Listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            // Kept across the requests of a connection: bytes read past one body are the start of
            // the next request.
            std::string pending;
            bool open = true;
            while (open && !m_Stop)
            {
                LoopbackRequest request;
                size_t end;
                while ((end = pending.find("\r\n\r\n")) == std::string::npos && open && !m_Stop)
                    open = ReadMore(connection, pending);
                if (!open || m_Stop)
                    break;
                request.head = pending.substr(0, end);
                pending.erase(0, end + 4);
                const std::string* length = request.Header("Content-Length");
                const size_t bodyLength = length != nullptr ? std::stoul(*length) : 0;
                // A peer that closes in mid-body ends this loop, and its request is still recorded
                // with the bytes that came.
                while (pending.size() < bodyLength && open && !m_Stop)
                    open = ReadMore(connection, pending);
                request.body = pending.substr(0, bodyLength);
                pending.erase(0, std::min(bodyLength, pending.size()));
                {
                    // The lock ends before the responder runs, so a responder may call Requests()
                    // itself without a deadlock.
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    m_Requests.push_back(request);
                }
                open = m_Responder(request, *this, connection);
            }
            close(connection);
        }
    }

    // False means the peer closed or the read failed. A quiet 20 ms gives true with nothing added,
    // so the callers' loops get to check m_Stop again.
    bool ReadMore(int connection, std::string& pending)
    {
        if (!Readable(connection))
            return true;
        char buffer[4096];
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        pending.append(buffer, static_cast<size_t>(n));
        return true;
    }

    Responder m_Responder;
    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::mutex m_Mutex;
    std::vector<LoopbackRequest> m_Requests;
    std::thread m_Thread;
};
