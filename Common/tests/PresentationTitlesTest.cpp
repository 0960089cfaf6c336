#include <gtest/gtest.h>

#include "Common/Utils.h"

namespace {

using namespace common;

TEST(PresentationTitles, PrefixesHaveTheirLengths) {
    EXPECT_EQ(PptShowPrefix, QStringLiteral("PowerPoint 幻灯片放映 - ["));
    EXPECT_EQ(PptShowPrefix.length(), 20);
    EXPECT_EQ(WpsShowPrefix, QStringLiteral("WPS演示 幻灯片放映 - ["));
    EXPECT_EQ(WpsShowPrefix.length(), 15);
}

struct WindowCase {
    const char* class_name;
    const char* title;
    bool ppt_show;
    bool wps_show;
    bool wps_doc;
    const char* document;  // GetPresentationTitle of the title
};

TEST(PresentationTitles, RecognisersAndDocumentNames) {
    const WindowCase cases[] = {
        {"screenClass", "PowerPoint 幻灯片放映 - [lesson.pptx]", true, false, false, "lesson.pptx"},
        {"QWidget", "PowerPoint 幻灯片放映 - [lesson.pptx]", false, false, false, "lesson.pptx"},
        // The slide-show test only asks for the start without " - [".
        {"screenClass", "PowerPoint 幻灯片放映", true, false, false, ""},
        {"screenClass", " PowerPoint 幻灯片放映 - [a]", false, false, false, ""},
        {"screenclass", "PowerPoint 幻灯片放映 - [a]", false, false, false, "a"},
        {"PPTFrameClass", "lesson.pptx - PowerPoint", false, false, false, "lesson.pptx"},
        {"PPTFrameClass", "a - PowerPoint - b", false, false, false, "a"},
        {"Qt5QWindowIcon", "WPS演示 幻灯片放映 - [plan.dps]", false, true, false, "plan.dps"},
        {"QWidget", "WPS演示 幻灯片放映 - [plan.dps]", false, true, false, "plan.dps"},
        {"PP12FrameClass", "WPS演示 幻灯片放映 - [plan.dps]", false, true, false, "plan.dps"},
        {"PP11FrameClass", "WPS演示 幻灯片放映 - [plan.dps]", false, true, false, "plan.dps"},
        {"OpusApp", "WPS演示 幻灯片放映 - [plan.dps]", false, false, false, "plan.dps"},
        {"QWidget", "plan.dps - WPS Office", false, false, true, "plan.dps"},
        {"PP12FrameClass", "plan.dps - WPS Office", false, false, true, "plan.dps"},
        {"PP11FrameClass", "plan.dps - WPS Office", false, false, false, "plan.dps"},
        {"QWidget", "plan.dps - WPS Office (1)", false, false, false, "plan.dps"},
        // Only the first occurrence counts, and it must close the title.
        {"QWidget", "a - WPS Office - WPS Office", false, false, false, "a"},
        {"PP11FrameClass", "plan - WPS 演示", false, false, true, "plan"},
        {"QWidget", "plan - WPS 演示", false, false, true, "plan"},
        {"PP12FrameClass", "plan - WPS 演示", false, false, false, "plan"},
        {"PP11FrameClass", "plan - WPS 演示 x", false, false, false, "plan"},
        // " - WPS Office" anywhere decides, even when " - WPS 演示" would close the title.
        {"PP11FrameClass", "a - WPS Office b - WPS 演示", false, false, false, "a"},
        // PowerPoint's editing mark wins over a WPS ending.
        {"QWidget", "x - PowerPoint - WPS Office", false, false, true, "x"},
        {"QWidget", "notes.txt - Editor", false, false, false, ""},
        {"", "", false, false, false, ""},
    };
    for (const WindowCase& c : cases) {
        const QString class_name = QString::fromUtf8(c.class_name);
        const QString title = QString::fromUtf8(c.title);
        SCOPED_TRACE(std::string(c.class_name) + " / " + c.title);
        EXPECT_EQ(IsPptSlideShow(class_name, title), c.ppt_show);
        EXPECT_EQ(IsWpsSlideShow(class_name, title), c.wps_show);
        EXPECT_EQ(IsWpsDocWindow(class_name, title), c.wps_doc);
        EXPECT_EQ(GetPresentationTitle(title).toStdString(), c.document);
    }
}

TEST(PresentationTitles, SlideShowTitleWithNothingAfterThePrefixGivesEmptyName) {
    EXPECT_EQ(GetPresentationTitle(PptShowPrefix), QString());
    EXPECT_EQ(GetPresentationTitle(WpsShowPrefix), QString());
    EXPECT_EQ(GetPresentationTitle(PptShowPrefix + "]"), QString());
    EXPECT_EQ(GetPresentationTitle(WpsShowPrefix + "x"), QString());
    EXPECT_EQ(GetPresentationTitle(PptShowPrefix + "ab"), QStringLiteral("a"));
}

}  // namespace
