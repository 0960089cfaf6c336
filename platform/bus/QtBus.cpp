#include "platform/bus/QtBus.h"

#include "platform/bus/Bus.h"

namespace platform::bus {

QtBusAdapter::QtBusAdapter(QObject* parent)
    : QObject(parent), notifier_(std::make_unique<QSocketNotifier>(ThreadWakeFd(), QSocketNotifier::Read)) {
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [] { ProcessMessages(0); });
}

QtBusAdapter::~QtBusAdapter() = default;

std::vector<std::uint8_t> EncodeQString(const QString& text) {
    return EncodeUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                           static_cast<std::size_t>(text.size())));
}

QString DecodeQString(std::span<const std::uint8_t> bytes) {
    const std::u16string text = DecodeUtf16(bytes);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace platform::bus
