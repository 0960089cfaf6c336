// The update service's version list as any bytes: a list or nothing, never a crash.
#include <cstddef>
#include <cstdint>

#include "shell/VersionList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto list =
        shell::ParseVersionList(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (list) {
        shell::UpdateQuestion(QString(), list->front().v, shell::ChangeLines(*list, QString()));
    }
    return 0;
}
