// The receiver's identity behind RECEIVER_NAME and NEW_CODE. The mirroring receiver is not linked into
// Skylo yet: a start only takes over the projection code, and no new code can be made without it.
#include "streamfront/Engines.h"
#include "streamfront/ProjectionCode.h"

namespace streamfront {

namespace {

class NoReceiver : public ReceiverControl {
  public:
    void StartReceiver(const std::string&, int, int, const QString& code) override { ProjectionCode = code; }
    QString MakeProjectionCode() override { return {}; }
};

}  // namespace

std::unique_ptr<ReceiverControl> MakeReceiverControl() {
    return std::make_unique<NoReceiver>();
}

}  // namespace streamfront
