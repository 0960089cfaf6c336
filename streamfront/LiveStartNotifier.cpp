#include "streamfront/LiveStartNotifier.h"

#include <QString>

#include "streamfront/LiveResult.h"

namespace streamfront {

void LiveStartNotifier::Invoke(int code, const std::string& message) {
    SendLiveResult(2, code, QString::fromStdString(message));
}

}  // namespace streamfront
