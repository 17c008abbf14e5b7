#pragma once
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

// A server on 127.0.0.1 at a port picked at run time, listening on its own thread.
template <class Server = httplib::Server>
class LocalServer {
public:
    template <class... Args>
    explicit LocalServer(Args&&... args) : server(std::forward<Args>(args)...) {}
    ~LocalServer() { stop(); }
    void start() {
        port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0) return;  // requests then fail to connect, and the test says so
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        server.stop();
        if (thread.joinable()) thread.join();
    }
    std::string url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + path;
    }
    Server server;
    int port = 0;
    std::thread thread;
};
