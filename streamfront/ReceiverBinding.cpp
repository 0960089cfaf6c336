// The receiver's identity behind RECEIVER_NAME, NEW_CODE, the close picture and the start.
#include "streamfront/KeyForm.h"
#include "streamfront/LanAdapter.h"
#include "streamfront/MakeProjectionCode.h"
#include "streamfront/ProjectionCode.h"
#include "streamfront/ReceiverIdentity.h"
#include "streamfront/ServiceName.h"
#include "streamfront/SkyloForm.h"

namespace streamfront {

bool AllowClient(TSkyloForm*, std::u16string_view) {
    return true;
}

std::u16string ClientDisplayName(TSkyloForm* owner, std::u16string_view address) {
    if (!owner)
        return {};
    const QString text(reinterpret_cast<const QChar*>(address.data()), static_cast<qsizetype>(address.size()));
    return owner->AllowedName(text).toStdU16String();
}

ReceiverIdentity::ReceiverIdentity(VideoScreenStartFunction start, platform::net::AdapterSources sources)
    : start_(std::move(start)), sources_(std::move(sources)) {}

void ReceiverIdentity::StartReceiver(const std::string& name, int width, int height, const QString& code) {
    std::array<std::uint8_t, 8> buffer{};
    GetAdapterMac(buffer, sources_);
    std::array<std::uint8_t, 6> hardware_address{};
    std::copy_n(buffer.begin(), hardware_address.size(), hardware_address.begin());

    // The receiver's threads ask the form that started it; the form outlives the receiver.
    TSkyloForm* const owner = SkyloForm;
    start_(ServiceNameFor(name), hardware_address, width, height,
           [owner](std::u16string_view address) { return AllowClient(owner, address); },
           [owner](std::u16string_view address) { return ClientDisplayName(owner, address); },
           code.toStdU16String());
    ProjectionCode = code;
    if (KeyForm)
        KeyForm->SetCode(code);
}

QString ReceiverIdentity::MakeProjectionCode() {
    return streamfront::MakeProjectionCode(std::time(nullptr), sources_);
}

std::unique_ptr<ReceiverControl> MakeReceiverControl() {
    return std::make_unique<ReceiverIdentity>();
}

}  // namespace streamfront
