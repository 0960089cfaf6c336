#pragma once
// The frames between QorRoom and its QorSubProcess over their private socket pair. A request carries the
// native function's name and its converted argument, a reply the result: nothing (undefined) or a text.
// Every frame: 4-byte little-endian length of the rest, then the rest.
//   request: 1 byte name length, the name (ASCII), the argument as UTF-16LE units
//   reply:   1 byte kind (0 nothing, 1 text), the text as UTF-16LE units

#include <QByteArray>
#include <QString>
#include <optional>

namespace subprocess {

// Larger frames end the channel: the page sends at most 524,288 units, a picture a few MiB.
inline constexpr qsizetype kMaxFrameBytes = qsizetype{64} * 1024 * 1024;

struct CallRequest {
    QString name;
    QString value;
};

QByteArray EncodeRequest(const CallRequest& request);
QByteArray EncodeReply(const std::optional<QString>& text);

// Takes one whole frame off the front of buffer: its body, nothing while incomplete; malformed set (and the
// buffer left alone) for a length beyond kMaxFrameBytes.
std::optional<QByteArray> TakeFrame(QByteArray& buffer, bool& malformed);
std::optional<CallRequest> DecodeRequest(const QByteArray& body);
// Outer nothing: malformed.
std::optional<std::optional<QString>> DecodeReply(const QByteArray& body);

}  // namespace subprocess
