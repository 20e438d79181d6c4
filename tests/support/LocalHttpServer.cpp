#include "LocalHttpServer.h"

#include <chrono>
#include <csignal>

namespace vm::test
{

namespace
{
using Clock = std::chrono::steady_clock;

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
   #ifdef SIGPIPE
    // A client that hangs up before the whole reply is sent (one refusing an oversized reply) must not end
    // the test process: the write just fails.
    std::signal (SIGPIPE, SIG_IGN);
   #endif

    if (listener.createListener (0, "127.0.0.1"))
    {
        port = listener.getBoundPort();
        thread = std::thread ([this, maxRequests, lifetimeMs] { serve (maxRequests, lifetimeMs); });
    }
}

LocalHttpServer::~LocalHttpServer()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }

    if (thread.joinable())
        thread.join();

    listener.close();
}

int LocalHttpServer::findClosedPort()
{
    juce::StreamingSocket socket;
    if (! socket.createListener (0, "127.0.0.1"))
        return 0;

    const auto freePort = socket.getBoundPort();
    socket.close();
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
    std::vector<std::unique_ptr<juce::StreamingSocket>> silentClients;

    const auto shouldStop = [&]
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return stopping || Clock::now() >= deadline;
    };

    for (int served = 0; served < maxRequests && ! shouldStop();)
    {
        if (listener.waitUntilReady (true, 20) <= 0)
            continue;

        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
        if (client == nullptr)
            continue;

        ++served;

        // Read the request head (bounded in size and time).
        std::string head;
        const auto readDeadline = Clock::now() + std::chrono::seconds (5);
        while (head.find ("\r\n\r\n") == std::string::npos && head.size() < 65536 && Clock::now() < readDeadline)
        {
            const auto ready = client->waitUntilReady (true, 20);
            if (ready < 0)
                break;
            if (ready == 0)
                continue;

            char buffer[4096];
            const auto n = client->read (buffer, (int) sizeof (buffer), false);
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

        // The reads above left the socket non-blocking; the reply is written blocking, so that a full send
        // buffer waits for the client instead of failing (a read of nothing only sets the mode).
        client->read (nullptr, 0, true);

        {
            const std::lock_guard<std::mutex> lock (mutex);
            requests.push_back (head);
        }
        changed.notify_all();

        if (reply.neverAnswer)
        {
            silentClients.push_back (std::move (client));
            continue;
        }

        answer (*client, reply);
    }

    // Keep silent connections open until told to stop (or the lifetime ends), then drop them.
    while (! silentClients.empty() && ! shouldStop())
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
}

void LocalHttpServer::answer (juce::StreamingSocket& client, const Reply& reply)
{
    std::string response = "HTTP/1.1 " + std::to_string (reply.status) + " " + reasonFor (reply.status) + "\r\n"
                         + "Content-Type: text/plain; charset=utf-8\r\nConnection: close\r\n";
    if (reply.sendContentLength)
        response += "Content-Length: " + std::to_string (reply.body.size()) + "\r\n";
    response += "\r\n" + reply.body.substr (0, reply.bodyBytesSent);

    size_t sent = 0;

    while (sent < response.size())
    {
        const auto chunk = (int) std::min<size_t> (response.size() - sent, 65536);
        const auto n = client.write (response.data() + sent, chunk);
        if (n <= 0)
            break; // the client gave up (for instance on an oversized reply)
        sent += static_cast<size_t> (n);
    }
}

} // namespace vm::test
