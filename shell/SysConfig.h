#pragma once
// Orvel's settings object and its file "Orvel.bin" (XML): the root element's attributes, whatever its name,
// give the board's defaults and whether the board opens at start. Read once at start, never written.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace shell {

class TSysConfig {
  public:
    // The defaults, then the file's values when the file exists. Throws common::Exception for a file that
    // is not well-formed XML or an integer attribute that is no 32-bit decimal number.
    explicit TSysConfig(const QString& path);
    TSysConfig() = default;
    // The same from the file's bytes.
    void ReadXml(const QByteArray& xml);

    bool AutoEnter = false;         // "autoEnter": exactly "true"
    std::int32_t MaxWidth = 5760;   // "maxWidth"
    std::int32_t MaxHeight = 3240;  // "maxHeight"
    std::int32_t Bkg = 0;           // "bkg"
    std::int32_t PenColor = 0;      // "penColor"
    std::int32_t PenWidth = 0;      // "penWidth"
    std::int32_t PenModel = 0;      // "penModel"
    std::int32_t GridType = 0;      // "gridType"
    std::int32_t GridSize = 0;      // "gridSize"
    // "upgradeUrl": the update service's base URL (ending in "/"); empty or not https means no updates.
    QString UpgradeUrl;
};

// The shell's settings, made by the board's resource set-up (ShellServices::LoadSettings); null before.
extern std::unique_ptr<TSysConfig> SysConfig;

}  // namespace shell
