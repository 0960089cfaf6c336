#pragma once
// Free functions shared by all of Kelvane's subsystems. Only NowMs keeps state (its clock anchor); every
// function but NowMs belongs to the main thread.

#include <cstdint>

#include <QImage>
#include <QString>

#include "Common/Geometry.h"
#include "platform/x11/Windows.h"

namespace common {

// Folder of the running program, ending with "/"; every "/./" collapsed to "/". File names are appended
// directly: GetAppPath() + "KvSys.bin".
QString GetAppPath();
// The folder part of a program file name with the "/./" rule applied ("/a/./b/app" -> "/a/b/").
QString AppPathOf(const QString& program_file);
// Tests point GetAppPath at a folder of their own; an empty text restores the program's folder.
void SetAppPathOverride(const QString& folder);

// "<user's temporary folder>/<name>", no trailing "/", created with its parents when missing. Raises
// Exception("构建临时文件目录失败") when there is no usable temporary folder or the folder cannot be made.
QString MakeTempDir(const QString& name);

// A new random GUID as 36 upper-case hexadecimal characters with hyphens (8-4-4-4-12), no braces.
QString NewGuidString();

// Milliseconds since 1970 from a monotonic counter anchored once to the wall clock at the first call;
// later changes of the system time are not followed. Safe on any thread, the first call included.
std::int64_t NowMs();
// The same clock as seconds since 1970 and the microseconds within the second.
struct ClockReading {
    std::int64_t seconds = 0;
    std::int64_t microseconds = 0;
};
ClockReading ReadClock();
// The clock's arithmetic: counter value, counter frequency (ticks per second) and the anchor in seconds.
std::int64_t NowMsFromCounter(std::int64_t counter, std::int64_t frequency, std::int64_t anchor_seconds);

// Size of the file in bytes, -1 when it cannot be examined.
std::int64_t FileSizeOf(const QString& path);

// True for exactly "0", or for a text that is empty once blanks and control characters are trimmed.
bool IsEmptyOrZero(const QString& text);

// Loads the named picture resource (":/rcdata/<name>", PNG) into bitmap. Throws EResNotFound when the
// program carries no resource of that name.
void LoadResourceBitmap(QImage& bitmap, const QString& name);

// A window of the desktop (another program's or one of ours); 0 is no window.
using platform::x11::WindowId;

// The window's picture in a new bitmap of its frame's size (the window manager's frame around it): the
// window's own area at the top left, the rest black. Null when the window does not exist.
QImage CaptureWindow(WindowId window);
// The same picture stretched smoothly to width x height (the aspect ratio is not kept); black where nothing
// could be captured. Null for a size without area.
QImage CaptureWindowScaled(WindowId window, int width, int height);
// A window's icon (platform::x11::WindowIcon) as a new bitmap; null for an empty icon.
QImage IconToBitmap(const platform::x11::Image& icon);
// Brings the window to the front and gives it the focus.
void ForceForeground(WindowId window);

// Scales size to fill box in one direction and fit in the other, keeping its aspect ratio. A size or box
// with a zero side is left unchanged.
void FitSize(TSize& size, const TSize& box);
// The largest rectangle of rect's aspect ratio, centred in box. Zero sides leave rect unchanged.
void FitRect(TRect& rect, const TRect& box);

// Display topology identifiers as the system reports them.
constexpr std::uint32_t DISPLAYCONFIG_TOPOLOGY_INTERNAL = 0x1;
constexpr std::uint32_t DISPLAYCONFIG_TOPOLOGY_CLONE = 0x2;
constexpr std::uint32_t DISPLAYCONFIG_TOPOLOGY_EXTEND = 0x4;
constexpr std::uint32_t DISPLAYCONFIG_TOPOLOGY_EXTERNAL = 0x8;
// Writes the current topology into topology; leaves it unchanged when the system cannot tell.
void GetDisplayTopology(std::uint32_t& topology);

// The system version as major + minor / 10; always 10.0 here.
float GetOsVersion();

// The version "a.b.c.d" that the suite embeds in each of its programs. False with an empty text for any
// file without it (a malformed note of ours included).
bool GetFileVersionText(const QString& path, QString& text);

// What a file's version note says: none of ours, ours with other than four numbers, or the version.
struct VersionNote {
    enum State { None, Malformed, Found };
    State state = None;
    QString text;
};
VersionNote ReadVersionNote(const QString& path);

}  // namespace common

#include "Common/PresentationWindows.h"
