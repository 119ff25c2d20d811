// crossway: command line, services, and the frame loop.

#include <algorithm>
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
#include "app/save_notice.h"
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
#include "game/cars.h"
#include "game/infoGetter.h"
#include "progress/saved_progress.h"
#include "ui/UiManager.h"
#include "world/CameraManager.h"
#include "platform/headless_backend.h"
#include "platform/interface_network.h"
#include "platform/sdl_backend.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kDefaultHeadlessFrames = 600;
// A run told to play N levels gives up when no level has ended for ten minutes of play: the
// longest levels take about a minute and a half, so a run that long has stalled.
constexpr int64_t kLevelStallFrames = 10 * 60 * 60;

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
    // A level ends when the scene is loaded again after one of its popups opened; the reload
    // itself says how it ended: a cleared level goes on to the next.
    std::vector<std::string> outcomes;
    std::vector<int> scores;   // the level's dollars as its popup last showed them
    std::vector<int> payouts;  // what the balance grew by from the popup to the reload
    int pickups = 0;           // "+20" labels that appeared
    int loads = -1;
    bool popupSeen = false;
    int moneyAtPopup = 0, pickupsAtPopup = 0, lastScore = 0;
    std::vector<engine::Ref<engine::GameObject>> labels;

    void afterFrame(engine::Engine& engine) {
        int money = progress::Progress(engine.prefs()).money();
        int nowLoads = engine.sceneManager().loadCount(content::kGameScene);
        if (loads >= 0 && nowLoads != loads && popupSeen) {
            outcomes.push_back(infoGetter::canGoNext ? "cleared" : "failed");
            scores.push_back(lastScore);
            // Wide, as a stored balance may sit anywhere in the int range.
            const int64_t grew = int64_t{money} - moneyAtPopup -
                                 int64_t{cars::kPickupDollars} * (pickups - pickupsAtPopup);
            payouts.push_back(static_cast<int>(
                std::clamp<int64_t>(grew, std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max())));
        }
        if (nowLoads != loads) {
            popupSeen = false;
            labels.clear();
        }
        loads = nowLoads;
        auto* gm = engine.scene().findObjectOfType<GameManager>(true);
        bool over = gm && gm->isGameOver;
        if (over && !wasGameOver) ++crashes;
        wasGameOver = over;
        if (!gm) return;
        countPickups(*gm);
        bool popup = (gm->failPop && gm->failPop->activeSelf()) ||
                     (gm->clearPop && gm->clearPop->activeSelf());
        if (popup && !popupSeen) {
            moneyAtPopup = money;
            pickupsAtPopup = pickups;
        }
        if (popup) lastScore = gm->scoreMoney;
        popupSeen = popupSeen || popup;
    }

    void countPickups(GameManager& gm) {
        std::erase_if(labels, [](const engine::Ref<engine::GameObject>& r) { return !r; });
        engine::Transform* holder =
            gm.frontCanvas ? gm.frontCanvas->transform().find("TxtPos") : nullptr;
        if (!holder) return;
        for (engine::Transform* child : holder->children()) {
            engine::GameObject& o = child->gameObject();
            if (o.name() != "twentyText") continue;
            if (std::find(labels.begin(), labels.end(), engine::Ref<engine::GameObject>(&o)) !=
                labels.end())
                continue;
            labels.push_back(&o);
            ++pickups;
        }
    }
};

// One count per advert format, as a JSON object.
std::string perFormat(const adnet::Stats& stats, bool shown) {
    JsonObject j;
    for (adnet::Format f : adnet::kFormats)
        j.add(adnet::toString(f), shown ? stats.shownOf(f) : stats.requested(f));
    return j.str();
}

std::string jsonArray(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]";
}

std::string report(engine::Engine& engine, int64_t frames, const RunStats& stats) {
    JsonObject j;
    progress::Progress saved(engine.prefs());
    j.add("level", saved.level())
        .add("money", saved.money())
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
        .add("crashes", stats.crashes)
        .add("sceneLoads", engine.sceneManager().loadCount(content::kGameScene))
        .add("canGoNext", infoGetter::canGoNext);
    std::vector<std::string> outcomes, scores, payouts;
    for (const std::string& o : stats.outcomes) outcomes.push_back(JsonObject::quote(o));
    for (int v : stats.scores) scores.push_back(std::to_string(v));
    for (int v : stats.payouts) payouts.push_back(std::to_string(v));
    j.addRaw("outcomes", jsonArray(outcomes))
        .addRaw("endScores", jsonArray(scores))
        .addRaw("payouts", jsonArray(payouts))
        .add("pickups", stats.pickups);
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

    // Every input is checked before the save is touched, so a bad script changes nothing.
    std::vector<ScriptTap> taps;
    if (!opt.script.empty()) {
        ScriptParse script = readScript(opt.script);
        if (!script.error.empty()) {
            std::fprintf(stderr, "crossway: %s\n", script.error.c_str());
            return 2;
        }
        taps = std::move(script.taps);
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
    std::optional<platform::WindowSize> windowSize;
    if (opt.windowWidth && opt.windowHeight) windowSize = {*opt.windowWidth, *opt.windowHeight};
    std::unique_ptr<platform::Backend> backend;
    bool demo = false, demoPicksPicture = false;
    if (!opt.headless) {
        std::string error;
        bool noDisplay = false;
        backend = platform::SdlBackend::open(log, shot, windowSize, error, noDisplay);
        if (!backend) {
            std::printf("crossway: %s: playing a short demo headless\n",
                        noDisplay ? "no display" : error.c_str());
            demo = true;
            // Unless told otherwise, the picture is of play, whenever the bot gets there.
            demoPicksPicture = shot.file.empty();
            if (shot.file.empty()) shot.file = dataDir / "demo.png";
        }
    }
    if (!backend) backend = std::make_unique<platform::HeadlessBackend>(log, shot, windowSize);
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
    installSaveNotice(engine);


    PointerFeed pointer;
    AutoPlayer bot;
    DemoNarrator narrator;
    bot.triple = opt.autoplayTriple;
    bot.closesAdverts = *adnet::parseViewer(opt.adViewer) == adnet::Viewer::Person;
    RunStats stats;
    size_t nextTap = 0;
    const int64_t frames = opt.frames.value_or(
        windowed ? std::numeric_limits<int64_t>::max()
                 : (demo ? DemoNarrator::kFrames
                         : (opt.levels ? std::numeric_limits<int64_t>::max()
                                       : kDefaultHeadlessFrames)));
    const bool watchForStall = opt.levels && !opt.frames;
    int64_t ran = 0, stopAt = -1, lastLevelEnd = 0;
    size_t levelEnds = 0;
    bool stalled = false;
    for (int64_t frame = 1; frame <= frames; ++frame) {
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
        ran = frame;
        if (demo) {
            for (const std::string& line : narrator.afterFrame(engine, frame))
                std::printf("%s\n", line.c_str());
            if (demoPicksPicture && narrator.pictureFrame(engine)) backend->screenshotAt(frame);
        }
        backend->endFrame(engine, frame);
        // One more frame, so the report sees the next level set up.
        if (frame == stopAt) break;
        if (opt.levels && stopAt < 0 && static_cast<int64_t>(stats.outcomes.size()) >= *opt.levels)
            stopAt = frame + 1;
        if (stats.outcomes.size() != levelEnds) {
            levelEnds = stats.outcomes.size();
            lastLevelEnd = frame;
        }
        if (watchForStall && stopAt < 0 && frame - lastLevelEnd >= kLevelStallFrames) {
            stalled = true;
            break;
        }
    }
    backend->finish(engine);
    if (demo) {
        if (auto file = backend->screenshotWritten())
            std::printf("crossway: wrote a screenshot to %s\n", file->string().c_str());
    }
    const bool levelsShort =
        opt.levels && static_cast<int64_t>(stats.outcomes.size()) < *opt.levels;
    if (levelsShort)
        log.warning("the run stopped after " + std::to_string(stats.outcomes.size()) +
                    " level ends of the " + std::to_string(*opt.levels) + " asked for" +
                    (stalled ? ": no level ended in the last ten minutes of play" : ""));

    if (opt.report) std::printf("%s\n", report(engine, ran, stats).c_str());
    // Progress that only lived in memory is a failed run, whatever else went well.
    prefs->flush();
    if (!prefs->canWrite() || prefs->hasUnsavedChanges()) {
        std::fprintf(stderr, "crossway: progress %s: %s\n",
                     prefs->hasUnsavedChanges() ? "was not saved" : "cannot be saved",
                     prefs->problem().c_str());
        return 3;
    }
    // An asked-for screenshot that could not be made, or levels that were not all played, is
    // a failed run (the log says why).
    if (!opt.screenshot.empty() && !backend->screenshotWritten()) return 1;
    if (levelsShort) return 1;
    return 0;
}
