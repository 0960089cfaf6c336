#pragma once
// The notifier each live start hands to the live pusher: every report goes to QorRoom as a type 2 result.

#include "streaming/LiveStatusNotify.h"

namespace streamfront {

class LiveStartNotifier : public TLiveStatusNotify {
  public:
    void Invoke(int code, const std::string& message) override;
};

}  // namespace streamfront
