#include "streamfront/Engines.h"

namespace streamfront {

SkyloEngines MakeSkyloEngines() {
    return {MakeLiveControl(), MakeDesktopPushers(), MakeRtspServerControl(), MakeReceiverControl()};
}

}  // namespace streamfront
