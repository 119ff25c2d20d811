#pragma once
// Screen settings the game asks of the platform: its size and whether it may sleep.

namespace engine {

class Screen {
public:
    virtual ~Screen() = default;
    /// Size of the drawing surface in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    /// Keeps the display awake while the game runs (or lets it sleep again).
    virtual void setNeverSleep(bool neverSleep) = 0;
    virtual bool neverSleep() const = 0;
};

/// Records the settings; the screen of a headless run and of tests.
class RecordingScreen final : public Screen {
public:
    explicit RecordingScreen(int width = 1080, int height = 1920) : w_(width), h_(height) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    void setNeverSleep(bool v) override { neverSleep_ = v; }
    bool neverSleep() const override { return neverSleep_; }
    void resize(int w, int h) { w_ = w, h_ = h; }

private:
    int w_, h_;
    bool neverSleep_ = false;
};

}  // namespace engine
