#pragma once
// The render thread's window: SDL2 with SDL_ttf and SDL_image, one borderless window of class "SDL_app" and
// caption "Lumora" that shows up to six streams in a grid, their labels, the close button and the banner.
// Everything here runs on the render thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "receiver/MirrorLayout.h"
#include "receiver/VideoScreen.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
typedef struct _TTF_Font TTF_Font;

namespace receiver {

class MirrorWindow {
public:
    // Start-up; raises std::runtime_error "SDL: Could not initialize", "Could not initialize SDL_ttf - " or
    // "Could not initialize font - " followed by the library's text.
    explicit MirrorWindow(VideoScreen& screen);
    ~MirrorWindow();
    MirrorWindow(const MirrorWindow&) = delete;
    MirrorWindow& operator=(const MirrorWindow&) = delete;

    // Step 1: waits up to wait_ms (-1: until something happens) and handles at most one window event.
    void TakeEvent(int wait_ms);
    // Steps 5 to 14, under the screen lock.
    void Pass(const PassResult& result);

    // Wakes TakeEvent from any thread.
    static void WakeUp();
    // SDL waits for events without polling only while a window is shown; otherwise the thread waits on the
    // screen's own signal.
    bool Shown() const { return window_ && shown_; }

private:
    void Close();
    void SetShown(bool shown);
    void Click(int x, int y);
    void Rebuild(const MirrorLayout& layout, bool grid_changed);
    void DestroyAll();
    void MakeTextures();
    void DrawStream(VideoChannel& channel, int cell_x, int cell_y, bool alone);
    void DrawLabels();
    void DrawBanner(int w);
    void DrawText(const std::u16string& text, bool shaded, const SDL_Rect& into);
    void ForgetTexts();

    VideoScreen& screen_;
    TTF_Font* font_ = nullptr;
    SDL_Surface* close_picture_ = nullptr;
    SDL_Surface* banner_picture_ = nullptr;
    std::vector<uint8_t> clear_luma_;
    std::vector<uint8_t> clear_chroma_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;
    SDL_Texture* close_ = nullptr;
    SDL_Texture* banner_ = nullptr;
    MirrorLayout layout_;
    int layout_count_ = 0;
    bool layout_changed_ = false;
    bool shown_ = false;
    std::map<std::pair<std::u16string, bool>, SDL_Texture*> texts_;
};

// Test seams: the folder of "Close.png" and "Bkg.png" (default: the program's folder), and a look at each frame
// before it is presented (ARGB pixels of the whole window).
void SetPictureFolderForTest(const std::string& folder);
using FrameProbe = std::function<void(int width, int height, const std::vector<uint32_t>& argb)>;
void SetFrameProbeForTest(FrameProbe probe);
// Pictures scaled and uploaded since the process started, and a look at each present with that count
// (benchmarks).
uint64_t MirrorPicturesDrawn();
void SetPresentProbeForTest(void (*probe)(uint64_t pictures_drawn));

}  // namespace receiver
