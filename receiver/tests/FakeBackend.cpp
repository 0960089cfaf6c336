#include "FakeBackend.h"

#include "receiver/VideoScreen.h"

namespace receiver_test {
namespace {

class FakeBackend : public receiver::ReceiverBackend {
public:
    bool BindPlist() override { return FakeServers::Get().fail_at != FakeServers::Plist; }
    bool StartRaop(const ReceiverCallbacks& callbacks, const std::string& key_pem,
                   const receiver::ServerIdentity& identity) override {
        FakeServers& f = FakeServers::Get();
        f.raop_starts++;
        f.callbacks = callbacks;
        f.key_pem = key_pem;
        f.service_name = identity.service_name;
        f.width = identity.width;
        return f.fail_at != FakeServers::Raop;
    }
    bool StartAirplay(const ReceiverCallbacks&, const std::string&, const receiver::ServerIdentity&) override {
        return FakeServers::Get().fail_at != FakeServers::Airplay;
    }
    bool Register(const receiver::ServerIdentity&) override {
        return FakeServers::Get().fail_at != FakeServers::Register;
    }
    void DropConnections() override {
        FakeServers& f = FakeServers::Get();
        f.drops++;
        std::vector<void*> connections;
        {
            std::lock_guard lock(f.mutex);
            connections.swap(f.connections);
        }
        for (void* c : connections) {
            f.callbacks.mirror_stop(c);
        }
    }
    void StopAll() override { FakeServers::Get().stops++; }
};

std::unique_ptr<receiver::ReceiverBackend> MakeFake() {
    return std::make_unique<FakeBackend>();
}

}  // namespace

FakeServers& FakeServers::Get() {
    static FakeServers servers;
    return servers;
}

void FakeServers::Reset() {
    fail_at = None;
    raop_starts = 0;
    stops = 0;
    drops = 0;
    key_pem.clear();
    std::lock_guard lock(mutex);
    connections.clear();
}

void UseFakeServers() {
    receiver::SetBackendFactoryForTest(MakeFake);
}

}  // namespace receiver_test
