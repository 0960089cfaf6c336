#pragma once
// Kelvane's settings object and its file "KvSys.bin" (XML despite the name): root "kv" with the settings as
// attributes. Built once during start-up, then only read, from any thread.

#include <cstdint>
#include <memory>
#include <set>

#include <QByteArray>
#include <QString>

namespace common {

class TSysConfig {
  public:
    // The defaults.
    TSysConfig();
    // The defaults, then the file at path. Throws Exception with the reader's or conversion's message on an
    // unreadable file, text that is not well-formed XML, an absent "dispayIds" or a number that is no
    // 32-bit integer.
    explicit TSysConfig(const QString& path);
    TSysConfig(const TSysConfig&) = default;
    TSysConfig& operator=(const TSysConfig&) = default;
    virtual ~TSysConfig();

    // Writes the object to path, replacing an existing file only once the new one is complete.
    // Throws Exception when it cannot be written.
    void SaveToFile(const QString& path) const;

    // The file's text, and reading it from bytes (the same rules as the file constructor).
    QByteArray ToXml() const;
    void ReadXml(const QByteArray& xml);

    std::set<QString> DisplayIds;   // "dispayIds": teaching displays by device name; empty = all displays
    bool IsSimple = false;          // "isSimple": navigation bars hide team, classroom, mirroring, recording
    bool HasTeam = false;           // "hasTeam": group screens may log in
    std::int32_t MaxWidth = 5760;   // "maxWidth": board canvas width
    std::int32_t MaxHeight = 3240;  // "maxHeight"
    std::int32_t Bkg = 0;           // "bkg"
    std::int32_t PenColor = 0;      // "penColor"
    std::int32_t PenWidth = 0;      // "penWidth"
    std::int32_t PenModel = 0;      // "penModel"
    std::int32_t GridType = 0;      // "gridType"
    std::int32_t GridSize = 0;      // "gridSize"
    bool RoomExists = false;  // QorRoom's program lies next to Kelvane; set by start-up, never in the file
};

// The one settings object of the program; null until start-up's settings step.
extern std::unique_ptr<TSysConfig> SysConfig;

// File name of the settings in the program's folder.
inline constexpr const char* SYS_CONFIG_FILE_NAME = "KvSys.bin";

}  // namespace common
