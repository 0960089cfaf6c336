// Recognising presentation windows by class and title, and the document name in their titles.
#include <algorithm>
#include <initializer_list>

#include "Common/PresentationWindows.h"

namespace common {

const QString PptShowPrefix = QStringLiteral("PowerPoint 幻灯片放映 - [");
const QString WpsShowPrefix = QStringLiteral("WPS演示 幻灯片放映 - [");

namespace {

const QString PPT_SHOW_START = QStringLiteral("PowerPoint 幻灯片放映");
const QString PPT_SHOW_CLASS = QStringLiteral("screenClass");
const QString PPT_EDIT_MARK = QStringLiteral(" - PowerPoint");
const QString WPS_OFFICE_END = QStringLiteral(" - WPS Office");
const QString WPS_PRESENTATION_END = QStringLiteral(" - WPS 演示");

bool IsOneOf(const QString& text, std::initializer_list<const char*> candidates) {
    return std::any_of(candidates.begin(), candidates.end(),
                       [&text](const char* candidate) { return text == QLatin1String(candidate); });
}

// True when the first occurrence of mark closes the title.
bool FirstOccurrenceEnds(const QString& title, const QString& mark) {
    const qsizetype at = title.indexOf(mark);
    return at >= 0 && at == title.length() - mark.length();
}

// The text between a slide-show prefix and the title's last character (the closing "]"); empty when nothing
// follows the prefix.
QString BetweenPrefixAndLast(const QString& title, const QString& prefix) {
    return title.mid(prefix.length(), std::max<qsizetype>(0, title.length() - prefix.length() - 1));
}

}  // namespace

bool IsPptSlideShow(const QString& class_name, const QString& title) {
    return title.startsWith(PPT_SHOW_START) && class_name == PPT_SHOW_CLASS;
}

bool IsWpsSlideShow(const QString& class_name, const QString& title) {
    return title.startsWith(WpsShowPrefix) &&
           IsOneOf(class_name, {"QWidget", "PP12FrameClass", "PP11FrameClass", "Qt5QWindowIcon"});
}

bool IsWpsDocWindow(const QString& class_name, const QString& title) {
    if (title.contains(WPS_OFFICE_END)) {
        return IsOneOf(class_name, {"QWidget", "PP12FrameClass"}) &&
               FirstOccurrenceEnds(title, WPS_OFFICE_END);
    }
    return title.contains(WPS_PRESENTATION_END) && IsOneOf(class_name, {"QWidget", "PP11FrameClass"}) &&
           FirstOccurrenceEnds(title, WPS_PRESENTATION_END);
}

QString GetPresentationTitle(const QString& title) {
    if (title.startsWith(PptShowPrefix)) {
        return BetweenPrefixAndLast(title, PptShowPrefix);
    }
    if (const qsizetype at = title.indexOf(PPT_EDIT_MARK); at >= 0) {
        return title.left(at);
    }
    if (title.startsWith(WpsShowPrefix)) {
        return BetweenPrefixAndLast(title, WpsShowPrefix);
    }
    for (const QString& mark : {WPS_OFFICE_END, WPS_PRESENTATION_END}) {
        if (const qsizetype at = title.indexOf(mark); at >= 0) {
            return title.left(at);
        }
    }
    return QString();
}

}  // namespace common
