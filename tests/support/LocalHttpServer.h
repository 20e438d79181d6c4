#pragma once

#include <JuceHeader.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vm::test
{

/** A small HTTP/1.1 server on 127.0.0.1 for network tests, on an ephemeral port (JUCE's sockets, so it runs
    wherever the plug-in does).

    It answers at most `maxRequests` connections, one at a time, and stops by itself after `lifetimeMs`
    or when destroyed; it never touches any other address. Each request head is recorded verbatim. */
class LocalHttpServer
{
public:
    struct Reply
    {
        int status = 200;
        std::string body;
        bool sendContentLength = true;
        bool neverAnswer = false; ///< accept and read the request, then stay silent until stopped
        /** Sends only this many bytes of the body (its full length still announced), then closes the
            connection, as a connection dropped half-way through would. */
        std::size_t bodyBytesSent = std::string::npos;
    };

    /** Called on the server's thread with the request path (e.g. "/releaseNotes/x/lastVersion.php"). */
    using Handler = std::function<Reply (const std::string& path)>;

    explicit LocalHttpServer (Handler handler, int maxRequests = 8, int lifetimeMs = 30000);
    ~LocalHttpServer();

    int getPort() const noexcept { return port; }
    std::string getAddress() const { return "http://127.0.0.1:" + std::to_string (port); }

    std::vector<std::string> getRequests() const;

    /** Blocks until `count` request heads have arrived or `timeoutMs` have passed. */
    bool waitForRequests (size_t count, int timeoutMs) const;

    /** A port on 127.0.0.1 that was just free and has no listener, so connecting to it is refused. */
    static int findClosedPort();

private:
    void serve (int maxRequests, int lifetimeMs);
    static void answer (juce::StreamingSocket& client, const Reply& reply);

    Handler handler;
    juce::StreamingSocket listener;
    int port = 0;
    bool stopping = false;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<std::string> requests;
    std::thread thread;
};

} // namespace vm::test
