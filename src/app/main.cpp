// crossway: command line, services, and the frame loop.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/options.h"
#include "app/report.h"
#include "content/content.h"
#include "engine/engine.h"
#include "engine/prefs/preferences.h"
#include "engine/services/clock.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/screen.h"
#include "game/GameManager.h"
#include "platform/interface_network.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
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

std::string report(engine::Engine& engine, int64_t frames) {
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
            .add("isGameOver", gm->isGameOver);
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

    if (!opt.headless) log.info("no window in this build yet: running headless");

    platform::InterfaceNetwork network;
    engine::SystemClock clock;
    engine::RecordingScreen screen;
    engine::Engine engine({&log, prefs.get(), &network, &clock, &screen});
    engine::Random::initState(opt.seed.value_or(0));
    content::registerAll(engine);
    engine.sceneManager().loadSceneNow(content::kGameScene);

    int64_t frames = opt.frames.value_or(kDefaultHeadlessFrames);
    for (int64_t i = 0; i < frames; ++i) engine.tick(kFrameTime);

    if (opt.report) std::printf("%s\n", report(engine, frames).c_str());
    return 0;
}
