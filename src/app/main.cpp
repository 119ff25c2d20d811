// crossway: command line, services, and the frame loop.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "adnet/ad_network.h"
#include "app/bot.h"
#include "app/demo.h"
#include "app/options.h"
#include "app/report.h"
#include "app/script.h"
#include "content/content.h"
#include "engine/engine.h"
#include "engine/prefs/preferences.h"
#include "engine/services/clock.h"
#include "engine/services/log.h"
#include "engine/services/network.h"
#include "engine/services/random.h"
#include "engine/services/screen.h"
#include "game/GameManager.h"
#include "ui/UiManager.h"
#include "world/CameraManager.h"
#include "platform/headless_backend.h"
#include "platform/interface_network.h"
#include "platform/sdl_backend.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kDefaultHeadlessFrames = 600;

// Where the per-user preference folder of the app is: $XDG_DATA_HOME/crossway, or
// ~/.local/share/crossway, the folder a per-user app data lookup gives on Linux.
fs::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "crossway";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "crossway";
    return fs::current_path() / "crossway-data";
}

int dumpPrefs(const engine::Preferences& prefs) {
    for (const auto& e : prefs.entries()) {
        if (e.isInt) std::printf("%s\tint\t%d\n", e.key.c_str(), e.intValue);
        else std::printf("%s\tstring\t%s\n", e.key.c_str(), e.stringValue.c_str());
    }
    return 0;
}

// Presses the pointer for one frame at points given as fractions from the top-left corner.
class PointerFeed {
public:
    void beforeFrame(engine::Engine& engine, std::optional<engine::Vec2> tap) {
        engine::Input& input = engine.input();
        if (held_) {
            input.releaseAt(at_);
            held_ = false;
        }
        if (!tap) return;
        const engine::Screen& screen = engine.screen();
        at_ = {tap->x * static_cast<float>(screen.width()),
               (1 - tap->y) * static_cast<float>(screen.height())};
        input.pressAt(at_);
        held_ = true;
    }

private:
    bool held_ = false;
    engine::Vec2 at_{};
};

// What the run saw happen, for the report.
struct RunStats {
    int crashes = 0;
    bool wasGameOver = false;

    void afterFrame(engine::Engine& engine) {
        auto* gm = engine.scene().findObjectOfType<GameManager>(true);
        bool over = gm && gm->isGameOver;
        if (over && !wasGameOver) ++crashes;
        wasGameOver = over;
    }
};

// One count per advert format, as a JSON object.
std::string perFormat(const adnet::Stats& stats, bool shown) {
    JsonObject j;
    for (adnet::Format f : adnet::kFormats)
        j.add(adnet::toString(f), shown ? stats.shownOf(f) : stats.requested(f));
    return j.str();
}

std::string report(engine::Engine& engine, int64_t frames, const RunStats& stats) {
    JsonObject j;
    j.add("level", engine.prefs().getInt("level", 0))
        .add("money", engine.prefs().getInt("money", 0))
        .add("frames", static_cast<long long>(frames))
        .add("scene", engine.sceneManager().activeBuildIndex());
    if (auto* gm = engine.scene().findObjectOfType<GameManager>(true)) {
        j.add("junctionCount", gm->junctionCount)
            .add("carsOfJunction", gm->carsOfJunction)
            .add("speedOfVehicle", gm->speedOfVehicle)
            .add("totalCars", gm->totalCars)
            .add("lvlFill", gm->lvlFill ? gm->lvlFill->fillAmount() : 0.0f)
            .add("isGameOver", gm->isGameOver)
            .add("carCountInverse", gm->carCountInverse)
            .add("scoreMoney", gm->scoreMoney);
    }
    if (auto* ui = engine.scene().findObjectOfType<UiManager>(true))
        j.add("gameIsStarted", ui->gameIsStarted);
    if (auto* rig = engine.scene().findObjectOfType<CameraManager>(true))
        j.add("cameraZ", rig->transform().position().z);
    int vehicles = 0;
    if (engine::GameObject* road = engine.scene().find("vehicleParent"))
        for (size_t i = 0; i < road->transform().childCount(); ++i)
            if (road->transform().child(i).gameObject().compareTag("vehicle")) ++vehicles;
    j.add("vehicles", vehicles)
        .add("junctionsUsed",
             static_cast<int>(engine.scene().findGameObjectsWithTag("usedJunction").size()))
        .add("crashes", stats.crashes);
    if (adnet::AdNetwork* ads = adnet::AdNetwork::find(engine.scene())) {
        adnet::Stats s = ads->stats();
        j.addRaw("adRequests", perFormat(s, false)).addRaw("adsShown", perFormat(s, true));
    }
    return j.str();
}

}  // namespace

int main(int argc, char** argv) {
    ParseResult parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "crossway: %s\n%s", parsed.error.c_str(), usageText());
        return 2;
    }
    const Options& opt = parsed.options;
    if (opt.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }

    engine::StderrLog log;
    fs::path dataDir = opt.dataDir.empty() ? defaultDataDir() : fs::path(opt.dataDir);
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) log.warning("cannot create the data folder " + dataDir.string() + ": " + ec.message());
    auto prefs = engine::Preferences::open(dataDir / "prefs.db", log);
    if (opt.dumpPrefs) return dumpPrefs(*prefs);

    // A window when there is a display; without one, a short headless demo by the bot.
    platform::ScreenshotRequest shot{opt.screenshot, opt.frames};
    std::unique_ptr<platform::Backend> backend;
    bool demo = false;
    if (!opt.headless) {
        std::string error;
        bool noDisplay = false;
        backend = platform::SdlBackend::open(log, shot, error, noDisplay);
        if (!backend) {
            std::printf("crossway: %s: playing a short demo headless\n",
                        noDisplay ? "no display" : error.c_str());
            demo = true;
            if (shot.file.empty()) shot.file = dataDir / "demo.png";
        }
    }
    if (!backend) backend = std::make_unique<platform::HeadlessBackend>(log, shot);
    const bool autoplay = opt.autoplay || demo;
    // A window plays until it is closed, unless told a number of frames.
    const bool windowed = !opt.headless && !demo;

    platform::InterfaceNetwork interfaces;
    engine::FixedNetwork offline(engine::Reachability::NotReachable);
    engine::SystemClock clock;
    engine::Services services{&log, prefs.get(), opt.offline ? static_cast<engine::Network*>(&offline)
                                                             : &interfaces,
                              &clock};
    backend->provide(services);
    engine::Engine engine(services);
    engine::Random::initState(opt.seed.value_or(0));
    // The ad network draws from its own generator, so adverts never change the game's draws.
    adnet::AdNetwork::install(
        engine, {.mode = *adnet::parseMode(opt.ads),
                 .seed = static_cast<uint32_t>(opt.seed.value_or(0)),
                 .viewer = *adnet::parseViewer(
                     opt.adViewer.empty() ? (windowed ? "person" : "watch") : opt.adViewer)});
    content::registerAll(engine);
    engine.sceneManager().loadSceneNow(opt.startScene.value_or(content::kLoadingScene));

    std::vector<ScriptTap> taps;
    if (!opt.script.empty()) {
        std::ifstream in(opt.script);
        if (!in) {
            std::fprintf(stderr, "crossway: cannot read the script %s\n", opt.script.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        ScriptParse script = parseScript(text.str());
        if (!script.error.empty()) {
            std::fprintf(stderr, "crossway: %s: %s\n", opt.script.c_str(), script.error.c_str());
            return 2;
        }
        taps = std::move(script.taps);
    }

    PointerFeed pointer;
    AutoPlayer bot;
    DemoNarrator narrator;
    RunStats stats;
    size_t nextTap = 0;
    const int64_t frames = opt.frames.value_or(
        windowed ? std::numeric_limits<int64_t>::max()
                 : (demo ? DemoNarrator::kFrames : kDefaultHeadlessFrames));
    int64_t frame = 1;
    for (; frame <= frames; ++frame) {
        if (!backend->beginFrame(engine)) break;
        std::optional<engine::Vec2> tap;
        while (nextTap < taps.size() && taps[nextTap].frame == frame) {
            tap = engine::Vec2{taps[nextTap].x, taps[nextTap].y};
            ++nextTap;
        }
        if (autoplay && !tap) {
            tap = bot.decide(engine, frame);
            for (const std::string& line : bot.takeEvents()) std::printf("%s\n", line.c_str());
        }
        pointer.beforeFrame(engine, tap);
        engine.tick(backend->frameSeconds());
        stats.afterFrame(engine);
        if (demo)
            for (const std::string& line : narrator.afterFrame(engine, frame))
                std::printf("%s\n", line.c_str());
        backend->endFrame(engine, frame);
    }
    const int64_t ran = frame - 1;
    backend->finish(engine);
    if (demo) {
        if (auto file = backend->screenshotWritten())
            std::printf("crossway: wrote a screenshot to %s\n", file->string().c_str());
    }

    if (opt.report) std::printf("%s\n", report(engine, ran, stats).c_str());
    // An asked-for screenshot that could not be made is a failed run (the log says why).
    if (!opt.screenshot.empty() && !backend->screenshotWritten()) return 1;
    return 0;
}
