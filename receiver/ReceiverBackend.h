#pragma once
// What the mirror screen needs of the receiver's servers, in the calling order of the receiver interface:
// the property-list binding, the RAOP and AirPlay servers and the DNS-SD registration. The live binding
// calls the receiver's functions; tests put a fake in its place.

#include <cstdint>
#include <memory>
#include <string>

#include "receiver/receiver.h"

namespace receiver {

struct ServerIdentity {
    const char* service_name;  // at most 55 characters, zero-terminated
    uint16_t raop_port;
    uint16_t airplay_port;
    const unsigned char* hardware_address;  // 6 bytes
    int width;
    int height;
};

class ReceiverBackend {
public:
    virtual ~ReceiverBackend() = default;
    // receiver_plist_init: false when the property-list library cannot be loaded.
    virtual bool BindPlist() = 0;
    // Creates, configures (log level 7) and starts the server; false, with the reason logged, when it cannot.
    virtual bool StartRaop(const ReceiverCallbacks& callbacks, const std::string& key_pem,
                           const ServerIdentity& identity) = 0;
    virtual bool StartAirplay(const ReceiverCallbacks& callbacks, const std::string& key_pem,
                              const ServerIdentity& identity) = 0;
    // dnssd_service_new, then the RAOP registration; false when the service cannot be created.
    virtual bool Register(const ServerIdentity& identity) = 0;
    // AirPlay first, then RAOP; the servers keep listening.
    virtual void DropConnections() = 0;
    // Unregisters both services, stops the AirPlay and then the RAOP server, and frees all that was built.
    // Safe after any partial start.
    virtual void StopAll() = 0;
};

using BackendFactory = std::unique_ptr<ReceiverBackend> (*)();

// The receiver's own servers; null while the RAOP service is not part of the build.
std::unique_ptr<ReceiverBackend> MakeLiveReceiverBackend();

}  // namespace receiver
