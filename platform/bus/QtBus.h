#pragma once
// Delivers the bus messages of the thread that creates it (the Qt main thread in GUI programs) from that
// thread's Qt event loop, so form handlers run where the forms live. Create it once after QApplication.

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform::bus {

class QtBusAdapter : public QObject {
  public:
    explicit QtBusAdapter(QObject* parent = nullptr);
    ~QtBusAdapter() override;

  private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

// QString <-> UTF-16LE copy-data payload (no NUL, cbData = 2 x length).
std::vector<std::uint8_t> EncodeQString(const QString& text);
QString DecodeQString(std::span<const std::uint8_t> bytes);

}  // namespace platform::bus
