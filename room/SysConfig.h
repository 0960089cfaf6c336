#pragma once
// QorRoom's settings and their file "Sys.bin" (XML despite the name): root "qor3", every setting an
// attribute, each video source a child element "video". Set once while the room form is made, then read.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace room {

struct TVideo {
    QString name;
    QString url;
    bool operator==(const TVideo&) const = default;
};

// Where the load takes the classroom address from when the file gives none.
using LocalIpSource = std::function<QString()>;

class TSysConfig {
  public:
    // A new object, as the first-run dialog starts it.
    TSysConfig();
    // Loads the file at path. Throws common::Exception with the reader's or conversion's text on unreadable
    // or malformed XML, an absent required attribute or a number that does not convert.
    explicit TSysConfig(const QString& path, const LocalIpSource& local_ip = {});

    // Writes the whole object, replacing an existing file only once the new one is complete. Throws
    // common::Exception when it cannot be written or a text cannot be carried by XML.
    void SaveToFile(const QString& path) const;

    QByteArray ToXml() const;
    // The load's rules over the file's bytes; local_ip defaults to GetLocalIp.
    void ReadXml(const QByteArray& xml, const LocalIpSource& local_ip = {});

    QString title;
    QString host;
    std::int64_t school = 0;
    std::int64_t roomId = 0;
    QString roomIp;
    std::vector<TVideo> videos;
    std::int32_t marginRight = 0;
    std::int32_t marginBottom = 0;
    bool isCloudPwd = false;
    bool allowHide = false;
    bool allowAnnotation = false;  // read, never written
    std::int32_t screenshotStat = 0;
    std::int32_t screenMode = 0;
    std::int32_t mic = 0;
    std::int32_t camera = 0;
    std::int32_t capvol = 0;
    std::int32_t micvol = 0;
    bool isAutoEnter = false;  // read, never written
    bool hasTeam = false;
    bool shadow = true;
};

extern std::unique_ptr<TSysConfig> SysConfig;

inline constexpr const char* SYS_CONFIG_FILE_NAME = "Sys.bin";

// A decimal integer with an optional sign and nothing else, within the type's range; throws
// common::Exception("'<text>' is not a valid integer value") otherwise.
std::int32_t StrToInt(const QString& text);
std::int64_t StrToInt64(const QString& text);

}  // namespace room
