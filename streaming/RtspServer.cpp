#include "streaming/RtspServer.h"

#include <memory>
#include <vector>

#include "streaming/ServerThread.h"

namespace streaming {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kGop = 5;
constexpr int kRtspPort = 554;
constexpr int kTunnelPort = 8080;

// The running server, and those that were asked to end and may still be closing.
struct Servers {
    std::unique_ptr<TServerThread> ServerThread;
    std::vector<std::unique_ptr<TServerThread>> Ending;

    void ForgetEnded() {
        std::erase_if(Ending, [](const std::unique_ptr<TServerThread>& server) { return server->Finished(); });
    }
};

Servers& TheServers() {
    static Servers servers;
    return servers;
}

}  // namespace

void StartRtspServer() {
    Servers& servers = TheServers();
    servers.ForgetEnded();
    if (servers.ServerThread) {
        return;
    }
    auto screen = std::make_unique<TScreenThread>(kWidth, kHeight, kGop);
    servers.ServerThread = std::make_unique<TServerThread>(std::move(screen), kRtspPort, kTunnelPort);
}

void StopRtspServer() {
    Servers& servers = TheServers();
    servers.ForgetEnded();
    if (!servers.ServerThread) {
        return;
    }
    servers.ServerThread->Quit();
    servers.Ending.push_back(std::move(servers.ServerThread));
}

}  // namespace streaming
