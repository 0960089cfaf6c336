#pragma once
// The slide-show and editing windows of PowerPoint and WPS Presentation recognised by class and title, the
// document name in their titles, key presses to a window and wheel scrolling of document windows. Part of
// the utilities (Common/Utils.h includes it). Main thread.

#include <cstdint>

#include <QString>

#include "Common/Geometry.h"
#include "platform/x11/Windows.h"

namespace common {

extern const QString PptShowPrefix;  // "PowerPoint 幻灯片放映 - [", 20 characters
extern const QString WpsShowPrefix;  // "WPS演示 幻灯片放映 - [", 15 characters

bool IsPptSlideShow(const QString& class_name, const QString& title);
bool IsWpsSlideShow(const QString& class_name, const QString& title);
bool IsWpsDocWindow(const QString& class_name, const QString& title);
// The document name in a PowerPoint or WPS window title, or the empty text.
QString GetPresentationTitle(const QString& title);

// Activates the window, waits 200 ms while handling pending events, presses key (then key2 when not 0),
// waits 100 ms the same way and releases them in reverse order. The keys are pressed only when the window
// did become the active one, so they never land in another window. About 300 ms in all.
void SendKeyToWindow(platform::x11::WindowId window, std::uint8_t key, std::uint8_t key2);

// Wheel turns: 120 per notch, positive away from the user. Missing windows end them without effect.
void ScrollWordDoc(platform::x11::WindowId window, std::int16_t delta);
void PostMouseWheel(platform::x11::WindowId window, std::int16_t delta);
void ScrollChromeDoc(platform::x11::WindowId window, int delta);
// True when the wheel turn was delivered.
bool SendMouseWheel(platform::x11::WindowId window, std::int16_t delta, TPoint point);
void ScrollPptDoc(platform::x11::WindowId window, const QString& document_title, TPoint point, int delta);

}  // namespace common
