#include "receiver/MirrorWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "receiver/CloseClock.h"
#include "receiver/logger.h"
#include "streamfront/ExeDir.h"

namespace receiver {
namespace {

// A registered event type that only wakes the wait; the user events themselves are switched off.
std::atomic<uint32_t> wake_event{0};
std::mutex seam_mutex;
std::string picture_folder;
FrameProbe frame_probe;
std::atomic<uint64_t> pictures_drawn{0};
std::atomic<void (*)(uint64_t)> present_probe{nullptr};

std::string Utf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

SDL_Surface* LoadPicture(const char* name) {
    std::string folder;
    {
        std::lock_guard lock(seam_mutex);
        folder = picture_folder.empty() ? streamfront::GetExeDir() : picture_folder;
    }
    return IMG_Load((folder + name).c_str());  // missing: null, and that picture is simply not drawn
}

void DestroyTexture(SDL_Texture*& texture) {
    if (texture) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
}

bool Inside(const ChannelRect& r, int x, int y) {
    return x > r.x && x < r.x + r.width && y > r.y && y < r.y + r.height;
}

bool TakesCell(const VideoChannel& channel) {
    return channel.pCodecCtx && channel.Width > 0;
}

}  // namespace

void SetPictureFolderForTest(const std::string& folder) {
    std::lock_guard lock(seam_mutex);
    picture_folder = folder;
}

void SetFrameProbeForTest(FrameProbe probe) {
    std::lock_guard lock(seam_mutex);
    frame_probe = std::move(probe);
}

uint64_t MirrorPicturesDrawn() {
    return pictures_drawn.load();
}

void SetPresentProbeForTest(void (*probe)(uint64_t)) {
    present_probe = probe;
}

void MirrorWindow::WakeUp() {
    if (const uint32_t type = wake_event.load()) {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    }
}

MirrorWindow::MirrorWindow(VideoScreen& screen) : screen_(screen) {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("SDL: Could not initialize ") + SDL_GetError());
    }
    if (TTF_Init() != 0) {
        const std::string error = TTF_GetError();
        SDL_Quit();
        throw std::runtime_error("Could not initialize SDL_ttf - " + error);
    }
    font_ = TTF_OpenFont("simhei.ttf", 40);
    if (!font_) {
        const std::string error = TTF_GetError();
        TTF_Quit();
        SDL_Quit();
        throw std::runtime_error("Could not initialize font - " + error);
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
    SDL_EventState(SDL_USEREVENT, SDL_IGNORE);
    const uint32_t first = SDL_RegisterEvents(2);
    wake_event = first == static_cast<uint32_t>(-1) ? 0 : first + 1;
    close_picture_ = LoadPicture("Close.png");
    banner_picture_ = LoadPicture("Bkg.png");
    const size_t pixels = static_cast<size_t>(std::max(screen.ScreenWidth, 2)) * std::max(screen.ScreenHeight, 2);
    clear_luma_.assign(pixels, 0);
    clear_chroma_.assign(pixels / 4 + 1, 128);
}

MirrorWindow::~MirrorWindow() {
    wake_event = 0;
    DestroyAll();
    if (close_picture_) {
        SDL_FreeSurface(close_picture_);
    }
    if (banner_picture_) {
        SDL_FreeSurface(banner_picture_);
    }
    TTF_CloseFont(font_);
    TTF_Quit();
    SDL_Quit();
}

void MirrorWindow::DrawText(const std::u16string& text, bool shaded, const SDL_Rect& into) {
    if (text.empty()) {
        return;
    }
    // Rendered once per text and kind; the textures go with the renderer.
    SDL_Texture*& texture = texts_[{text, shaded}];
    if (!texture) {
        const SDL_Color white{255, 255, 255, 255};
        const SDL_Color black{0, 0, 0, 255};
        const std::string utf8 = Utf8(text);
        SDL_Surface* surface = shaded ? TTF_RenderUTF8_Shaded(font_, utf8.c_str(), white, black)
                                      : TTF_RenderUTF8_Blended(font_, utf8.c_str(), white);
        if (!surface) {
            return;
        }
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
    }
    if (texture) {
        SDL_RenderCopy(renderer_, texture, nullptr, &into);
    }
}

void MirrorWindow::ForgetTexts() {
    for (auto& [key, texture] : texts_) {
        if (texture) {
            SDL_DestroyTexture(texture);
        }
    }
    texts_.clear();
}

void MirrorWindow::SetShown(bool shown) {
    shown_ = shown;
    // Only a shown window lets SDL wait without polling; the handlers' wake-ups go where the thread waits.
    screen_.WakeWindow = shown ? &MirrorWindow::WakeUp : nullptr;
}

void MirrorWindow::DestroyAll() {
    ForgetTexts();
    DestroyTexture(picture_);
    DestroyTexture(close_);
    DestroyTexture(banner_);
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    SetShown(false);
}

void MirrorWindow::Close() {
    VideoScreenDropAll(screen_);
    DestroyTexture(picture_);
    if (window_) {
        SDL_HideWindow(window_);
    }
    SetShown(false);
    SetLastCloseTime(TickCount());
}

void MirrorWindow::Click(int x, int y) {
    int w = 0, h = 0;
    if (window_) {
        SDL_GetWindowSize(window_, &w, &h);
    }
    if (x > w - 60 && y <= 29) {
        Close();
        return;
    }
    std::lock_guard lock(screen_.hMutex);
    if (screen_.Channels.size() > 1 && !screen_.Selected) {
        for (auto& [address, channel] : screen_.Channels) {
            if (Inside(channel->Rect, x, y)) {
                screen_.Selected = channel.get();
                layout_changed_ = true;
                break;
            }
        }
    } else if (screen_.Selected) {
        screen_.Selected = nullptr;
        layout_changed_ = true;
    }
}

void MirrorWindow::TakeEvent(int wait_ms) {
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, wait_ms)) {
        return;
    }
    if (event.type == SDL_QUIT) {
        Close();
    } else if (event.type == SDL_MOUSEBUTTONUP) {
        Click(event.button.x, event.button.y);
    }
}

void MirrorWindow::MakeTextures() {
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_YV12, SDL_TEXTUREACCESS_STREAMING, layout_.GridWidth,
                                 layout_.GridHeight);
    close_ = close_picture_ ? SDL_CreateTextureFromSurface(renderer_, close_picture_) : nullptr;
    banner_ = banner_picture_ ? SDL_CreateTextureFromSurface(renderer_, banner_picture_) : nullptr;
}

void MirrorWindow::Rebuild(const MirrorLayout& layout, bool grid_changed) {
    if (grid_changed || !window_) {
        DestroyAll();
        layout_ = layout;
        const bool dummy = SDL_strcmp(SDL_GetCurrentVideoDriver(), "dummy") == 0;  // no OpenGL there
        window_ = SDL_CreateWindow("Lumora", (screen_.ScreenWidth - layout.GridWidth) / 2,
                                   (screen_.ScreenHeight - layout.GridHeight) / 2, layout.GridWidth, layout.GridHeight,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN | (dummy ? 0 : SDL_WINDOW_OPENGL));
        if (!window_) {
            throw std::runtime_error(std::string("window: ") + SDL_GetError());
        }
        SetShown(true);
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) {
            throw std::runtime_error(std::string("renderer: ") + SDL_GetError());
        }
    } else {
        DestroyTexture(picture_);
        DestroyTexture(close_);
        DestroyTexture(banner_);
        layout_ = layout;
    }
    MakeTextures();
    if (picture_) {
        SDL_UpdateYUVTexture(picture_, nullptr, clear_luma_.data(), layout_.GridWidth, clear_chroma_.data(),
                             layout_.GridWidth / 2, clear_chroma_.data(), layout_.GridWidth / 2);
    }
}

void MirrorWindow::DrawStream(VideoChannel& channel, int cell_x, int cell_y, bool alone) {
    const int box_w = alone ? layout_.GridWidth : layout_.CellWidth;
    const int box_h = alone ? layout_.GridHeight : layout_.CellHeight;
    const AVFrame* frame = channel.pFrame.get();
    const int vw = frame->width;
    const int vh = frame->height;
    if (vw <= 0 || vh <= 0) {
        return;
    }
    int dw, dh;
    if (static_cast<int64_t>(vw) * box_h <= static_cast<int64_t>(box_w) * vh) {
        dh = box_h;
        dw = static_cast<int>(static_cast<int64_t>(box_h) * vw / vh);
    } else {
        dw = box_w;
        dh = static_cast<int>(static_cast<int64_t>(box_w) * vh / vw);
    }
    dw &= ~1;
    dh &= ~1;
    if (dw <= 0 || dh <= 0) {
        return;
    }
    if (dw != channel.DisplayWidth || dh != channel.DisplayHeight || !channel.pFrameYUV) {
        channel.DisplayWidth = dw;
        channel.DisplayHeight = dh;
        channel.pFrameYUV.reset(av_frame_alloc());
        channel.pOutBuffer.reset(
            static_cast<uint8_t*>(av_malloc(static_cast<size_t>(av_image_get_buffer_size(AV_PIX_FMT_YUV420P, dw, dh, 1)))));
        receiver_log(nullptr, 6, "%d %d\n", dw, dh);
        if (!channel.pFrameYUV || !channel.pOutBuffer) {
            throw std::runtime_error("scaled picture");
        }
        av_image_fill_arrays(channel.pFrameYUV->data, channel.pFrameYUV->linesize, channel.pOutBuffer.get(),
                             AV_PIX_FMT_YUV420P, dw, dh, 1);
    }
    SwsContext* scaler = sws_getContext(vw, vh, static_cast<AVPixelFormat>(frame->format), dw, dh, AV_PIX_FMT_YUV420P,
                                        SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler) {
        return;
    }
    sws_scale(scaler, frame->data, frame->linesize, 0, vh, channel.pFrameYUV->data, channel.pFrameYUV->linesize);
    sws_freeContext(scaler);
    const int x = alone ? (layout_.GridWidth - dw) / 2 : cell_x + (layout_.CellWidth - dw) / 2;
    const int y = alone ? (layout_.GridHeight - dh) / 2 : cell_y + (layout_.CellHeight - dh) / 2;
    channel.Rect = {x, y, dw, dh};
    const SDL_Rect rect{x, y, dw, dh};
    const AVFrame* yuv = channel.pFrameYUV.get();
    SDL_UpdateYUVTexture(picture_, &rect, yuv->data[0], yuv->linesize[0], yuv->data[1], yuv->linesize[1],
                         yuv->data[2], yuv->linesize[2]);
    channel.GotPicture = 0;
    pictures_drawn++;
}

void MirrorWindow::DrawLabels() {
    int column = 0, row = 0;
    for (auto& [address, channel] : screen_.Channels) {
        if (!TakesCell(*channel)) {
            continue;
        }
        const bool alone = screen_.Selected == channel.get();
        if (!screen_.Selected || alone) {
            const SDL_Rect at{alone ? 0 : column * layout_.CellWidth, alone ? 0 : row * layout_.CellHeight, 120, 40};
            DrawText(channel->Name, true, at);
        }
        if (++column >= layout_.Columns) {
            column = 0;
            row++;
        }
    }
}

void MirrorWindow::DrawBanner(int w) {
    if (screen_.KeyText.empty()) {
        return;
    }
    if (banner_) {
        const SDL_Rect at{(w - 343) / 2, 0, 343, 72};
        SDL_RenderCopy(renderer_, banner_, nullptr, &at);
    }
    DrawText(screen_.KeyText, false, SDL_Rect{(w - 280) / 2, 10, 280, 52});
}

void MirrorWindow::Pass(const PassResult& result) {
    // 5: shown while a stream has a known size.
    if (window_) {
        if (result.Streams > 0 && !shown_) {
            SDL_ShowWindow(window_);
            SetShown(true);
        } else if (result.Streams == 0 && shown_) {
            SDL_HideWindow(window_);
            SetShown(false);
        }
    }
    if (!result.NewPicture || result.Streams == 0) {
        return;
    }
    // 7, 8: the layout in force, rebuilt when it changes.
    const MirrorLayout layout = ComputeLayout(result.Streams, screen_.ScreenWidth, screen_.ScreenHeight,
                                              result.MaxWidth, result.MaxHeight);
    const bool grid_changed = layout.GridWidth != layout_.GridWidth || layout.GridHeight != layout_.GridHeight;
    if (layout_changed_ || grid_changed || result.Streams != layout_count_ || !window_ || !picture_) {
        if (result.Streams != layout_count_ || grid_changed) {
            screen_.Selected = nullptr;
        }
        Rebuild(layout, grid_changed);
        layout_count_ = result.Streams;
        layout_changed_ = false;
        if (!shown_) {
            SDL_ShowWindow(window_);
            SetShown(true);
        }
    }
    if (texts_.size() > 64) {
        ForgetTexts();  // names and codes of senders long gone
    }
    // 9: each new picture scaled into its cell of the picture texture.
    SDL_RenderClear(renderer_);
    int column = 0, row = 0;
    for (auto& [address, channel] : screen_.Channels) {
        if (!channel->pCodecCtx) {
            std::printf("channel->pCodecCtx == NULL\n");
            continue;
        }
        if (channel->Width <= 0) {
            std::printf("channel->Width <= 0\n");
            continue;
        }
        const bool alone = screen_.Selected == channel.get();
        if ((!screen_.Selected || alone) && channel->GotPicture) {
            DrawStream(*channel, column * layout_.CellWidth, row * layout_.CellHeight, alone);
        }
        if (++column >= layout_.Columns) {
            column = 0;
            row++;
        }
    }
    // 10 to 13: the grid, the labels, the close button and the banner.
    const SDL_Rect grid{0, 0, layout_.GridWidth, layout_.GridHeight};
    SDL_RenderCopy(renderer_, picture_, &grid, &grid);
    DrawLabels();
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (close_) {
        const SDL_Rect at{w - 60, 0, 60, 30};
        SDL_RenderCopy(renderer_, close_, nullptr, &at);
    }
    DrawBanner(w);
    FrameProbe probe;
    {
        std::lock_guard lock(seam_mutex);
        probe = frame_probe;
    }
    if (probe) {
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
        probe(w, h, pixels);
    }
    // 14
    SDL_RenderPresent(renderer_);
    if (auto presented = present_probe.load()) {
        presented(pictures_drawn.load());
    }
}

}  // namespace receiver
