#include "streaming/PictureFifo.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace streaming {

namespace {

// Calls row(data, bytes) for every row of the Y, U and V planes in order, each as wide as its plane (U and V
// at half size rounded up, as FFmpeg lays out YUV420P).
template <typename RowFunction>
void ForEachRow(const AVFrame& picture, RowFunction row_function) {
    for (int plane = 0; plane < 3; ++plane) {
        const int row_bytes = plane == 0 ? picture.width : (picture.width + 1) / 2;
        const int rows = plane == 0 ? picture.height : (picture.height + 1) / 2;
        for (int row = 0; row < rows; ++row) {
            row_function(picture.data[plane] + static_cast<std::ptrdiff_t>(row) * picture.linesize[plane],
                         static_cast<std::size_t>(row_bytes));
        }
    }
}

}  // namespace

TPictureFifo::~TPictureFifo() {
    av_fifo_freep2(&Fifo);
}

void TPictureFifo::Create(std::size_t capacity_bytes) {
    std::lock_guard lock(FifoLock);
    av_fifo_freep2(&Fifo);
    Fifo = av_fifo_alloc2(capacity_bytes, 1, 0);
}

std::size_t TPictureFifo::PictureBytes(int width, int height) {
    const int bytes = av_image_get_buffer_size(AV_PIX_FMT_YUV420P, width, height, 1);
    return bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
}

bool TPictureFifo::WritePicture(const AVFrame& picture) {
    const std::size_t picture_bytes = PictureBytes(picture.width, picture.height);
    {
        std::lock_guard lock(FifoLock);
        if (Fifo == nullptr || picture_bytes == 0 || av_fifo_can_write(Fifo) < picture_bytes) {
            return false;
        }
        ForEachRow(picture,
                   [this](std::uint8_t* row, std::size_t bytes) { av_fifo_write(Fifo, row, bytes); });
    }
    WriteSignal.Notify();
    return true;
}

bool TPictureFifo::ReadPicture(AVFrame& picture) {
    const std::size_t picture_bytes = PictureBytes(picture.width, picture.height);
    std::lock_guard lock(FifoLock);
    if (Fifo == nullptr || picture_bytes == 0 || av_fifo_can_read(Fifo) < picture_bytes) {
        return false;
    }
    ForEachRow(picture, [this](std::uint8_t* row, std::size_t bytes) { av_fifo_read(Fifo, row, bytes); });
    return true;
}

bool TPictureFifo::ReadNewestPicture(AVFrame& picture) {
    const std::size_t picture_bytes = PictureBytes(picture.width, picture.height);
    std::lock_guard lock(FifoLock);
    if (Fifo == nullptr || picture_bytes == 0 || av_fifo_can_read(Fifo) < picture_bytes) {
        return false;
    }
    const std::size_t older = av_fifo_can_read(Fifo) / picture_bytes - 1;
    av_fifo_drain2(Fifo, older * picture_bytes);
    ForEachRow(picture, [this](std::uint8_t* row, std::size_t bytes) { av_fifo_read(Fifo, row, bytes); });
    return true;
}

std::size_t TPictureFifo::Size() const {
    std::lock_guard lock(FifoLock);
    return Fifo == nullptr ? 0 : av_fifo_can_read(Fifo);
}

std::size_t TPictureFifo::Space() const {
    std::lock_guard lock(FifoLock);
    return Fifo == nullptr ? 0 : av_fifo_can_write(Fifo);
}

}  // namespace streaming
