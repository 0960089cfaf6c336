#include "subprocess/ChannelFrames.h"

#include <QtEndian>

namespace subprocess {

namespace {

constexpr qsizetype kLengthBytes = 4;

QByteArray Utf16Bytes(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

std::optional<QString> Utf16Text(const QByteArray& bytes) {
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<char16_t>(bytes.constData() + 2 * i));
    return text;
}

QByteArray Framed(const QByteArray& body) {
    QByteArray frame(kLengthBytes, Qt::Uninitialized);
    qToLittleEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
    return frame + body;
}

}  // namespace

QByteArray EncodeRequest(const CallRequest& request) {
    const QByteArray name = request.name.toLatin1().left(255);
    QByteArray body;
    body.append(static_cast<char>(name.size()));
    body.append(name);
    body.append(Utf16Bytes(request.value));
    return Framed(body);
}

QByteArray EncodeReply(const std::optional<QString>& text) {
    QByteArray body;
    body.append(text ? '\1' : '\0');
    if (text)
        body.append(Utf16Bytes(*text));
    return Framed(body);
}

std::optional<QByteArray> TakeFrame(QByteArray& buffer, bool& malformed) {
    malformed = false;
    if (buffer.size() < kLengthBytes)
        return std::nullopt;
    const qsizetype length = qFromLittleEndian<quint32>(buffer.constData());
    if (length > kMaxFrameBytes) {
        malformed = true;
        return std::nullopt;
    }
    if (buffer.size() < kLengthBytes + length)
        return std::nullopt;
    QByteArray body = buffer.mid(kLengthBytes, length);
    buffer.remove(0, kLengthBytes + length);
    return body;
}

std::optional<CallRequest> DecodeRequest(const QByteArray& body) {
    if (body.isEmpty())
        return std::nullopt;
    const qsizetype name_length = static_cast<unsigned char>(body[0]);
    if (body.size() < 1 + name_length)
        return std::nullopt;
    const std::optional<QString> value = Utf16Text(body.mid(1 + name_length));
    if (!value)
        return std::nullopt;
    return CallRequest{QString::fromLatin1(body.mid(1, name_length)), *value};
}

std::optional<std::optional<QString>> DecodeReply(const QByteArray& body) {
    if (body.isEmpty() || (body[0] != '\0' && body[0] != '\1'))
        return std::nullopt;
    if (body[0] == '\0')
        return body.size() == 1 ? std::optional<std::optional<QString>>(std::optional<QString>()) : std::nullopt;
    const std::optional<QString> text = Utf16Text(body.mid(1));
    if (!text)
        return std::nullopt;
    return std::optional<QString>(*text);
}

}  // namespace subprocess
