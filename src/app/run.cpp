#include "app/run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "adnet/ad_network.h"
#include "app/bot.h"
#include "app/demo.h"
#include "app/options.h"
#include "app/outputs.h"
#include "app/printable.h"
#include "app/recorder.h"
#include "app/report.h"
#include "app/run_stats.h"
#include "app/save_notice.h"
#include "app/script.h"
#include "app/stop_signals.h"
#include "app/tour.h"
#include "content/content.h"
#include "engine/engine.h"
#include "engine/prefs/preferences.h"
#include "engine/services/clock.h"
#include "engine/services/log.h"
#include "engine/services/network.h"
#include "engine/services/random.h"
#include "engine/services/screen.h"
#include "engine/time/tick_pacer.h"
#include "platform/headless_backend.h"
#include "platform/interface_network.h"
#include "platform/window_backend.h"
#include "progress/saved_progress.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kDefaultHeadlessFrames = 600;
constexpr float kTickSeconds = 1.0f / 60.0f;
// A run told to play N levels gives up when no level has ended for ten minutes of play: the
// longest levels take about a minute and a half, so a run that long has stalled.
constexpr int64_t kLevelStallFrames = 10 * 60 * 60;
// A page's animation frames come at the display's pace, give or take a little: one that comes
// this much before the next frame is due still counts as on time.
constexpr double kEarlySeconds = 0.002;

// Where the per-user preference folder of the app is: $XDG_DATA_HOME/crossway, or
// ~/.local/share/crossway, the folder a per-user app data lookup gives on Linux.
fs::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "crossway";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "crossway";
    return fs::current_path() / "crossway-data";
}

// The command that replays a recorded run: the options that shape play, and no bot. The
// advert viewer is written as this run resolved it (a window's default differs).
std::string replayCommand(Options opt, const std::string& viewer) {
    opt.adViewer = viewer;
    return "crossway --headless --data-dir FRESH_FOLDER --script THIS_FILE " + replayedOptions(opt);
}

int dumpPrefs(const engine::Preferences& prefs) {
    std::fputs(dumpedPrefs(prefs).c_str(), stdout);
    return 0;
}

}  // namespace

// Declared in the order they are built: each part outlives what is built after it.
struct Run::State {
    Options opt;
    ScriptParse script;
    std::unique_ptr<Recorder> recorder;
    engine::StderrLog log;
    fs::path dataDir;
    std::unique_ptr<TourFolder> tourFolder;  // the tour's own game, when no folder is given
    std::unique_ptr<engine::Preferences> prefs;
    platform::ScreenshotRequest shot;
    std::unique_ptr<platform::Backend> backend;
    bool demo = false, demoPicksPicture = false, autoplay = false, windowed = false;
    platform::InterfaceNetwork interfaces;
    engine::FixedNetwork offline{engine::Reachability::NotReachable};
    engine::SystemClock systemClock;
    // A recorded run, and its replay, keep the device's clock on the ticks from where it
    // stood at the start, so the daily gift and the advert switch-on date read the same.
    std::optional<ScriptClock> clockStart;
    engine::FixedClock tickClock;
    std::unique_ptr<engine::Engine> engine;
    std::string viewerName;

    PointerFeed pointer;
    AutoPlayer bot;
    DemoNarrator narrator;
    bool gatherStats = false;
    RunStats stats;
    size_t nextTap = 0;
    int64_t frames = 0;  // ticks to run at most
    std::vector<ScriptTap> presses;
    bool watchForStall = false;
    int64_t ran = 0, stopAt = -1, lastLevelEnd = 0, shown = 0;
    size_t levelEnds = 0;
    bool stalled = false, over = false;

    engine::TickPacer pacer;
    std::optional<double> nextDue;  // when the next paced frame is due; none: at once

    std::chrono::system_clock::time_point clockAt(int64_t tick) const {
        return clockStart->at(tick);
    }
    // The frames a second a paced run draws at most: --max-fps, else what the game asks for
    // (60 when it asks nothing). Above 60, some frames run no tick.
    int framesPerSecond() const {
        if (opt.maxFps) return *opt.maxFps;
        const int asked = engine->time().targetFrameRate();
        return asked > 0 ? asked : 60;
    }
};

Run::Run(std::unique_ptr<State> state) : s_(std::move(state)) {}
Run::~Run() = default;

std::unique_ptr<Run> Run::open(const std::vector<std::string>& args, int& exitCode) {
    ParseResult parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "crossway: %s\n%s", parsed.error.c_str(), usageText().c_str());
        exitCode = 2;
        return nullptr;
    }
    if (parsed.options.help) {
        std::fputs(usageText().c_str(), stdout);
        exitCode = 0;
        return nullptr;
    }
    return open(parsed.options, exitCode);
}

std::unique_ptr<Run> Run::open(const Options& options, int& exitCode) {
    auto s = std::make_unique<State>();
    s->opt = options;
    const Options& opt = s->opt;
    exitCode = 0;

    // Every input is checked before the save is touched, so a bad script changes nothing.
    if (!opt.script.empty()) {
        s->script = readScript(opt.script);
        if (!s->script.error.empty()) {
            std::fprintf(stderr, "crossway: %s\n", s->script.error.c_str());
            exitCode = 2;
            return nullptr;
        }
    }

    engine::Log& log = s->log;
    const bool tour = !opt.tour.empty();
    // Without a window, SIGINT and SIGTERM stop the run between frames.
    if (opt.headless || tour) catchStopSignals();
    s->dataDir = opt.dataDir.empty() ? defaultDataDir() : fs::path(opt.dataDir);
    std::error_code ec;
    // The tour plays a fresh game of its own, leaving the player's saved game alone.
    if (tour && opt.dataDir.empty()) {
        std::string error;
        s->tourFolder = TourFolder::make(error);
        if (!s->tourFolder) {
            std::fprintf(stderr, "crossway: %s\n", error.c_str());
            exitCode = 1;
            return nullptr;
        }
        s->dataDir = s->tourFolder->path();
    }
    if (tour) {
        fs::create_directories(opt.tour, ec);
        if (ec || !fs::is_directory(opt.tour)) {
            std::fprintf(stderr, "crossway: cannot make the tour folder %s: %s\n",
                         printable(opt.tour, 200).c_str(), ec.message().c_str());
            exitCode = 1;
            return nullptr;
        }
    }
    // A picture into a folder that is not there would fail only at the end of a long run.
    if (!opt.screenshot.empty()) {
        const fs::path folder = fs::path(opt.screenshot).parent_path();
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            std::fprintf(stderr, "crossway: cannot write a screenshot into %s: no such folder\n",
                         printable(folder.string(), 200).c_str());
            exitCode = 1;
            return nullptr;
        }
    }
    // An output is a regular file or a new name, never one of the save's files: a pipe would
    // hang the run, and the save would be lost under a picture.
    for (const std::string* output : {&opt.record, &opt.screenshot}) {
        if (output->empty()) continue;
        if (const std::string why = outputRefusal(*output, s->dataDir / "prefs.db"); !why.empty()) {
            std::fprintf(stderr, "crossway: cannot write the %s %s: %s\n",
                         output == &opt.record ? "record" : "screenshot",
                         printable(*output, 200).c_str(), why.c_str());
            exitCode = 2;
            return nullptr;
        }
    }
    if (!opt.record.empty()) {
        std::string error;
        s->recorder = Recorder::open(opt.record, error);
        if (!s->recorder) {
            std::fprintf(stderr, "crossway: %s: %s\n", printable(opt.record, 200).c_str(),
                         error.c_str());
            exitCode = 2;
            return nullptr;
        }
    }
    // The store makes the folder, and says in one line when it cannot.
    s->prefs = engine::Preferences::open(s->dataDir / "prefs.db", log);
    if (opt.dumpPrefs) {
        exitCode = dumpPrefs(*s->prefs);
        return nullptr;
    }

    // A window when there is a display; without one, a short headless demo by the bot.
    s->shot = {opt.screenshot, opt.frames};
    std::optional<platform::WindowSize> windowSize;
    if (opt.windowWidth && opt.windowHeight) windowSize = {*opt.windowWidth, *opt.windowHeight};
    if (tour) {
        s->backend = std::make_unique<platform::HeadlessBackend>(log, s->shot, windowSize, true);
    } else if (!opt.headless) {
        std::string error;
        bool noDisplay = false;
        // Linked shader programs are kept with the save: the next start skips compiling them.
        s->backend = platform::openWindowBackend(log, s->shot, windowSize, error, noDisplay,
                                                 s->dataDir / "programs");
        if (s->backend) catchHangUp();
        if (!s->backend) {
            std::printf("crossway: %s: playing a short demo headless\n",
                        noDisplay ? "no display" : error.c_str());
            s->demo = true;
            catchStopSignals();
            // Unless told otherwise, the picture is of play, whenever the bot gets there.
            s->demoPicksPicture = s->shot.file.empty();
            if (s->shot.file.empty()) s->shot.file = s->dataDir / "demo.png";
        }
    }
    if (!s->backend)
        s->backend = std::make_unique<platform::HeadlessBackend>(log, s->shot, windowSize);
    s->autoplay = opt.autoplay || s->demo;
    // A window plays until it is closed, unless told a number of frames.
    s->windowed = !opt.headless && !s->demo;

    s->clockStart = s->script.clock;
    if (s->recorder && !s->clockStart) {
        const auto now = s->systemClock.now();
        s->clockStart =
            scriptClockAt(now, static_cast<int32_t>(s->systemClock.utcOffset(now).count()));
    }
    if (s->clockStart) {
        s->tickClock.set(s->clockAt(1));
        s->tickClock.setOffset(std::chrono::minutes(s->clockStart->utcOffsetMinutes));
    }
    engine::Clock& clock =
        s->clockStart ? static_cast<engine::Clock&>(s->tickClock) : s->systemClock;
    engine::Services services{
        &log, s->prefs.get(),
        opt.offline ? static_cast<engine::Network*>(&s->offline) : &s->interfaces, &clock};
    s->backend->provide(services);
    s->engine = std::make_unique<engine::Engine>(services);
    engine::Engine& engine = *s->engine;
    engine::Random::initState(opt.seed.value_or(0));
    // Particles draw from streams of their own, so turning them off changes no game draw.
    engine.particles().seed(static_cast<uint32_t>(opt.seed.value_or(0)));
    engine.particles().enabled = opt.effects;
    // The ad network draws from its own generator, so adverts never change the game's draws.
    s->viewerName = tour                   ? "watch"
                    : opt.adViewer.empty() ? (s->windowed ? "person" : "watch")
                                           : opt.adViewer;
    const adnet::Viewer viewer = *adnet::parseViewer(s->viewerName);
    adnet::AdNetwork::install(engine, {.mode = *adnet::parseMode(opt.ads),
                                       .seed = static_cast<uint32_t>(opt.seed.value_or(0)),
                                       .viewer = viewer});
    content::registerAll(engine);
    if (opt.startLevel) s->prefs->setInt(progress::key::kLevel, *opt.startLevel);
    engine.sceneManager().loadSceneNow(opt.startScene.value_or(content::kLoadingScene));
    if (tour) {
        TourResult result = runTour(engine, *s->backend, opt.tour);
        if (result.stopped) {
            s->tourFolder.reset();
            endAsStopped(stopSignal());
        }
        std::string failed;
        for (const TourResult::Screen& screen : result.screens)
            if (!screen.failures.empty()) failed += (failed.empty() ? "" : ", ") + screen.name;
        if (!failed.empty()) {
            std::printf("crossway: tour: failed: %s\n", failed.c_str());
            exitCode = 1;
            return nullptr;
        }
        std::printf("crossway: tour: %zu screens written to %s\n", result.screens.size(),
                    printable(opt.tour, 200).c_str());
        return nullptr;
    }
    installSaveNotice(engine);

    s->bot.triple = opt.autoplayTriple;
    s->bot.closesAdverts = viewer == adnet::Viewer::Person;
    s->bot.reactionSeconds = opt.botReaction;
    s->bot.scatterSeconds = opt.botScatter;
    s->bot.seed(static_cast<uint32_t>(opt.seed.value_or(0)));
    s->bot.person = opt.person;
    s->bot.surveySeconds = opt.botSurvey;
    // The statistics cost a little each tick: gathered only for the report and --levels.
    s->gatherStats = opt.report || opt.levels;
    // A replayed record ends where the recorded run ended.
    s->frames = opt.frames.value_or(s->script.endFrame.value_or(
        s->windowed ? std::numeric_limits<int64_t>::max()
                    : (s->demo ? DemoNarrator::kFrames
                               : (opt.levels ? std::numeric_limits<int64_t>::max()
                                             : kDefaultHeadlessFrames))));
    if (s->recorder) s->recorder->start(replayCommand(opt, s->viewerName), *s->clockStart);
    s->watchForStall = opt.levels && !opt.frames;
    return std::unique_ptr<Run>(new Run(std::move(s)));
}

double Run::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Run::nextFrameAt() const {
    return s_->nextDue.value_or(now());
}

engine::Engine& Run::engine() {
    return *s_->engine;
}
int64_t Run::ticks() const {
    return s_->ran;
}
int64_t Run::shownFrames() const {
    return s_->shown;
}
std::string Run::report() {
    return runReport(*s_->engine, s_->ran, s_->stats);
}

void Run::waitForFrame() {
    if (!s_->over && s_->backend->paced()) s_->backend->waitUntil(nextFrameAt());
}

bool Run::frame() {
    if (s_->over) return false;
    waitForFrame();
    // The input is read after the wait: a press made during it is in this frame.
    return step(now());
}

bool Run::step(double wallSeconds) {
    State& s = *s_;
    if (s.over) return false;
    platform::Backend& backend = *s.backend;
    const bool paced = backend.paced();
    if (paced && s.nextDue && wallSeconds < *s.nextDue - kEarlySeconds) return true;
    if (stopSignal() != 0 || s.ran >= s.frames || !backend.beginFrame(*s.engine)) {
        s.over = true;
        return false;
    }
    if (backend.inBackground()) {
        // Nothing runs meanwhile, and the time away is not played on return.
        s.pacer.restart();
        s.nextDue.reset();
        return true;
    }
    int ticks = paced ? s.pacer.ticksFor(wallSeconds) : 1;
    if (paced) {
        // Due a period after the last was due, so the pace holds on average; a frame that
        // ran long sets it from now, with no burst to catch up.
        const double period = 1.0 / s.framesPerSecond();
        if (!s.nextDue || wallSeconds - *s.nextDue > period)
            s.nextDue = wallSeconds + period;
        else
            *s.nextDue += period;
    }
    for (; ticks > 0; --ticks) {
        if (!tick()) {
            s.over = true;
            break;
        }
    }
    ++s.shown;
    backend.endFrame(*s.engine, s.ran);
    return !s.over;
}

// Runs the next tick; false when the run ends after it.
bool Run::tick() {
    State& s = *s_;
    engine::Engine& engine = *s.engine;
    const int64_t tick = s.ran + 1;
    s.backend->beforeTick(engine);
    s.presses.clear();
    const std::vector<ScriptTap>& taps = s.script.taps;
    while (s.nextTap < taps.size() && taps[s.nextTap].frame == tick)
        s.presses.push_back(taps[s.nextTap++]);
    if (s.autoplay && s.presses.empty()) {
        if (std::optional<engine::Vec2> tap = s.bot.decide(engine, tick))
            s.presses.push_back({tick, tap->x, tap->y, ScriptTap::Kind::Tap});
        for (const std::string& line : s.bot.takeEvents()) std::printf("%s\n", line.c_str());
    }
    s.pointer.beforeFrame(engine, s.presses);
    if (s.recorder)
        s.recorder->frame(tick, engine.input(), engine.screen().width(), engine.screen().height());
    if (s.clockStart) s.tickClock.set(s.clockAt(tick));
    engine.tick(kTickSeconds);
    s.backend->afterTick(engine);
    if (s.gatherStats) s.stats.afterFrame(engine);
    s.ran = tick;
    if (s.demo) {
        for (const std::string& line : s.narrator.afterFrame(engine, tick))
            std::printf("%s\n", line.c_str());
        if (s.demoPicksPicture && s.narrator.pictureFrame(engine)) s.backend->screenshotAt(tick);
    }
    // One more tick, so the report sees the next level set up.
    if (tick == s.stopAt) return false;
    if (s.opt.levels && s.stopAt < 0 &&
        static_cast<int64_t>(s.stats.outcomes().size()) >= *s.opt.levels)
        s.stopAt = tick + 1;
    if (s.stats.outcomes().size() != s.levelEnds) {
        s.levelEnds = s.stats.outcomes().size();
        s.lastLevelEnd = tick;
    }
    if (s.watchForStall && s.stopAt < 0 && tick - s.lastLevelEnd >= kLevelStallFrames) {
        s.stalled = true;
        return false;
    }
    return tick < s.frames;
}

int Run::finish() {
    State& s = *s_;
    s.over = true;
    engine::Engine& engine = *s.engine;
    // A stopped run owes no picture: the frame asked for was never reached.
    if (stopSignal() == 0) s.backend->finish(engine);
    if (s.recorder) {
        s.recorder->finish(s.ran);
        if (!s.recorder->ok())
            s.log.warning("the record " + s.opt.record +
                          " could not be written in full: " + s.recorder->error());
    }
    if (s.demo) {
        if (auto file = s.backend->screenshotWritten())
            std::printf("crossway: wrote a screenshot to %s\n",
                        printable(file->string(), 200).c_str());
    }
    const Options& opt = s.opt;
    const bool levelsShort =
        opt.levels && static_cast<int64_t>(s.stats.outcomes().size()) < *opt.levels;
    if (levelsShort)
        s.log.warning("the run stopped after " + std::to_string(s.stats.outcomes().size()) +
                      " level ends of the " + std::to_string(*opt.levels) + " asked for" +
                      (s.stalled ? ": no level ended in the last ten minutes of play" : ""));

    if (opt.report)
        std::printf("%s\n", runReport(engine, s.ran, s.stats,
                                      opt.botSurvey > 0 ? s.bot.surveyJson() : std::string())
                                .c_str());
    // Progress that only lived in memory is a failed run, whatever else went well.
    engine::Preferences& prefs = *s.prefs;
    prefs.flush();
    if (!prefs.canWrite() || prefs.hasUnsavedChanges()) {
        std::fprintf(stderr, "crossway: progress %s: %s\n",
                     prefs.hasUnsavedChanges() ? "was not saved" : "cannot be saved",
                     engine::terminalText(prefs.problem()).c_str());
        return 3;
    }
    if (const int signal = stopSignal(); signal != 0) endAsStopped(signal);
    // An asked-for screenshot that could not be made, or levels that were not all played, is
    // a failed run (the log says why).
    if (!opt.screenshot.empty() && !s.backend->screenshotWritten()) return 1;
    if (s.recorder && !s.recorder->ok()) return 1;
    if (levelsShort) return 1;
    return 0;
}
