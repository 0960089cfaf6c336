// The screen's servers as the receiver builds them: RAOP on 5000, AirPlay on 7000 (with 7100 and the auxiliary
// port), and the "_raop._tcp" registration.
#include <memory>

#include "receiver/ReceiverBackend.h"
#include "receiver/airplay.h"
#include "receiver/dnssd.h"
#include "receiver/logger.h"
#if __has_include("receiver/raop.h")
#include "receiver/raop.h"
#define RECEIVER_HAS_RAOP 1
#endif

namespace receiver {

#ifdef RECEIVER_HAS_RAOP
namespace {

class LiveReceiverBackend : public ReceiverBackend {
public:
    ~LiveReceiverBackend() override { StopAll(); }

    bool BindPlist() override { return receiver_plist_init() != 0; }

    bool StartRaop(const ReceiverCallbacks& callbacks, const std::string& key_pem,
                   const ServerIdentity& id) override {
        raop_ = raop_server_new(10, &callbacks, key_pem.c_str());
        if (!raop_) {
            receiver_log(nullptr, 3, "the RAOP server cannot be created");
            return false;
        }
        raop_server_set_log_level(raop_, 7);
        unsigned short port = id.raop_port;
        const int started = raop_server_start(raop_, &port, reinterpret_cast<const char*>(id.hardware_address), 6,
                                              nullptr, id.width, id.height);
        if (started != 1) {
            receiver_log(nullptr, 3, "the RAOP server did not start on port %u (%d)", id.raop_port, started);
            return false;
        }
        return true;
    }

    bool StartAirplay(const ReceiverCallbacks& callbacks, const std::string& key_pem,
                      const ServerIdentity& id) override {
        airplay_ = airplay_server_new(10, &callbacks, key_pem.c_str());
        if (!airplay_) {
            receiver_log(nullptr, 3, "the AirPlay server cannot be created");
            return false;
        }
        airplay_server_set_log_level(airplay_, 7);
        unsigned short port = id.airplay_port;
        const int started =
            airplay_server_start(airplay_, &port, reinterpret_cast<const char*>(id.hardware_address), 6, nullptr);
        if (started != 1) {
            receiver_log(nullptr, 3, "the AirPlay server did not start on port %u (%d)", id.airplay_port, started);
            return false;
        }
        return true;
    }

    bool Register(const ServerIdentity& id) override {
        int error = 0;
        dnssd_ = dnssd_service_new(&error);
        if (!dnssd_ || error) {
            return false;
        }
        // A refused registration leaves the player unadvertised, as specified.
        dnssd_service_register_raop(dnssd_, id.service_name, id.raop_port,
                                    reinterpret_cast<const char*>(id.hardware_address), 6, nullptr);
        return true;
    }

    void DropConnections() override {
        if (airplay_) {
            airplay_server_drop_connections(airplay_);
        }
        if (raop_) {
            raop_server_drop_connections(raop_);
        }
    }

    void StopAll() override {
        if (dnssd_) {
            dnssd_service_unregister_raop(dnssd_);
            dnssd_service_unregister_airplay(dnssd_);
            dnssd_service_destroy(dnssd_);
            dnssd_ = nullptr;
        }
        if (airplay_) {
            airplay_server_stop(airplay_);
            airplay_server_destroy(airplay_);
            airplay_ = nullptr;
        }
        if (raop_) {
            raop_server_stop(raop_);
            raop_server_destroy(raop_);
            raop_ = nullptr;
        }
    }

private:
    raop_server_t* raop_ = nullptr;
    airplay_server_t* airplay_ = nullptr;
    dnssd_t* dnssd_ = nullptr;
};

}  // namespace

std::unique_ptr<ReceiverBackend> MakeLiveReceiverBackend() {
    return std::make_unique<LiveReceiverBackend>();
}
#else
// The RAOP service is not built yet: no receiver can start.
std::unique_ptr<ReceiverBackend> MakeLiveReceiverBackend() {
    return nullptr;
}
#endif

}  // namespace receiver
