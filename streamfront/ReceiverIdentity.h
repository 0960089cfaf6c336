#pragma once
// The real ReceiverControl: starts the receiver under the service name and hardware address of this
// computer and makes projection codes from its LAN address.

#include "platform/net/Adapters.h"
#include "streamfront/Engines.h"
#include "streamfront/VideoScreen.h"

namespace streamfront {

class TSkyloForm;

// Every client is admitted: phones are not on the allow list, and the receiver keeps its own limits.
bool AllowClient(TSkyloForm* owner, std::u16string_view client_address);
// The allow list's name for the client, "" when absent or without a form. Any thread.
std::u16string ClientDisplayName(TSkyloForm* owner, std::u16string_view client_address);

class ReceiverIdentity : public ReceiverControl {
  public:
    explicit ReceiverIdentity(VideoScreenStartFunction start = VideoScreenStart,
                              platform::net::AdapterSources sources = {});

    // Leaves ProjectionCode as it was when the receiver cannot be built.
    void StartReceiver(const std::string& name, int width, int height, const QString& code) override;
    QString MakeProjectionCode() override;

  private:
    VideoScreenStartFunction start_;
    platform::net::AdapterSources sources_;
};

}  // namespace streamfront
