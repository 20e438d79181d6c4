#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace vm::test
{

namespace
{
using Clock = std::chrono::steady_clock;

int openLoopbackSocket (int& boundPort, bool listen)
{
    const int fd = ::socket (AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0;

    socklen_t length = sizeof (address);
    if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || (listen && ::listen (fd, 8) != 0)
        || ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) != 0)
    {
        ::close (fd);
        return -1;
    }

    boundPort = ntohs (address.sin_port);
    return fd;
}

const char* reasonFor (int status)
{
    switch (status)
    {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default:  return "Status";
    }
}
} // namespace

LocalHttpServer::LocalHttpServer (Handler h, int maxRequests, int lifetimeMs)
    : handler (std::move (h))
{
    listenSocket = openLoopbackSocket (port, true);
    if (listenSocket >= 0)
        thread = std::thread ([this, maxRequests, lifetimeMs] { serve (maxRequests, lifetimeMs); });
}

LocalHttpServer::~LocalHttpServer()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }

    if (thread.joinable())
        thread.join();

    if (listenSocket >= 0)
        ::close (listenSocket);
}

int LocalHttpServer::findClosedPort()
{
    int freePort = 0;
    const int fd = openLoopbackSocket (freePort, false);
    if (fd >= 0)
        ::close (fd);
    return freePort;
}

std::vector<std::string> LocalHttpServer::getRequests() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return requests;
}

bool LocalHttpServer::waitForRequests (size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mutex);
    return changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return requests.size() >= count; });
}

void LocalHttpServer::serve (int maxRequests, int lifetimeMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds (lifetimeMs);
    std::vector<int> silentClients;

    const auto shouldStop = [&]
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return stopping || Clock::now() >= deadline;
    };

    for (int served = 0; served < maxRequests && ! shouldStop();)
    {
        pollfd listening { listenSocket, POLLIN, 0 };
        if (::poll (&listening, 1, 20) <= 0)
            continue;

        const int client = ::accept (listenSocket, nullptr, nullptr);
        if (client < 0)
            continue;

        ++served;

        // Read the request head (bounded in size and time).
        std::string head;
        const auto readDeadline = Clock::now() + std::chrono::seconds (5);
        while (head.find ("\r\n\r\n") == std::string::npos && head.size() < 65536 && Clock::now() < readDeadline)
        {
            pollfd readable { client, POLLIN, 0 };
            if (::poll (&readable, 1, 20) <= 0)
                continue;

            char buffer[4096];
            const auto n = ::recv (client, buffer, sizeof (buffer), 0);
            if (n <= 0)
                break;
            head.append (buffer, static_cast<size_t> (n));
        }

        const auto lineEnd = head.find ("\r\n");
        const auto requestLine = head.substr (0, lineEnd);
        const auto pathStart = requestLine.find (' ');
        const auto pathEnd = requestLine.find (' ', pathStart + 1);
        const auto path = pathStart == std::string::npos ? std::string()
                                                         : requestLine.substr (pathStart + 1, pathEnd - pathStart - 1);

        const auto reply = handler (path);

        {
            const std::lock_guard<std::mutex> lock (mutex);
            requests.push_back (head);
        }
        changed.notify_all();

        if (reply.neverAnswer)
        {
            silentClients.push_back (client);
            continue;
        }

        answer (client, reply);
        ::close (client);
    }

    // Keep silent connections open until told to stop (or the lifetime ends), then drop them.
    while (! silentClients.empty() && ! shouldStop())
        ::poll (nullptr, 0, 20);

    for (auto fd : silentClients)
        ::close (fd);
}

void LocalHttpServer::answer (int client, const Reply& reply)
{
    std::string response = "HTTP/1.1 " + std::to_string (reply.status) + " " + reasonFor (reply.status) + "\r\n"
                         + "Content-Type: text/plain; charset=utf-8\r\nConnection: close\r\n";
    if (reply.sendContentLength)
        response += "Content-Length: " + std::to_string (reply.body.size()) + "\r\n";
    response += "\r\n" + reply.body;

    const auto deadline = Clock::now() + std::chrono::seconds (5);
    size_t sent = 0;

    while (sent < response.size() && Clock::now() < deadline)
    {
        pollfd writable { client, POLLOUT, 0 };
        if (::poll (&writable, 1, 20) <= 0)
            continue;

        const auto n = ::send (client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break; // the client gave up (for instance on an oversized reply)
        sent += static_cast<size_t> (n);
    }
}

} // namespace vm::test
