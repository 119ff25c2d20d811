#include "platform/frame_capture.h"

#include "engine/services/log.h"
#include "platform/renderer.h"

namespace platform {

void FrameCapture::save(int width, int height, engine::Log& log) {
    if (!wanted()) return;
    if (writePng(request_.file, width, height, readPixels(width, height), log)) {
        written_ = true;
        log.info("wrote the screenshot " + request_.file.string());
    } else {
        failed_ = true;
    }
}

}  // namespace platform
