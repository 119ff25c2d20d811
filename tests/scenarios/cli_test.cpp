// The crossway program as a user or a script runs it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <algorithm>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int exitCode;
    std::string out;  // standard output
    std::string err;  // standard error
};

ProgramRun crossway(const std::string& args) {
    // ctest runs tests in parallel processes: each call gets its own file.
    static int calls = 0;
    fs::path errFile = fs::path(testing::TempDir()) /
                       ("crossway-stderr-" + std::to_string(getpid()) + "-" +
                        std::to_string(++calls) + ".txt");
    std::string cmd = std::string(CROSSWAY_BINARY) + " " + args + " 2>" + errFile.string();
    ProgramRun r{-1, {}, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* e = fopen(errFile.c_str(), "r")) {
        while ((n = fread(buf.data(), 1, buf.size(), e)) > 0) r.err.append(buf.data(), n);
        fclose(e);
    }
    fs::remove(errFile);
    return r;
}

std::string lastLine(const std::string& s) {
    std::string t = s;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    size_t nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

fs::path freshDir(const std::string& name) {
    fs::path d = fs::path(testing::TempDir()) / ("crossway-cli-" + name);
    fs::remove_all(d);
    return d;
}

TEST(Program, HeadlessRunReportsLevelOneOnAFreshFolder) {
    fs::path dir = freshDir("fresh") / "not" / "yet";
    ProgramRun r = crossway("--headless --start-scene 1 --frames 120 --data-dir " + dir.string() +
                            " --report");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string json = lastLine(r.out);
    for (const char* part : {"\"level\":1", "\"money\":0", "\"frames\":120", "\"scene\":1",
                             "\"junctionCount\":1", "\"carsOfJunction\":1",
                             "\"speedOfVehicle\":5", "\"totalCars\":1", "\"lvlFill\":0",
                             "\"isGameOver\":false"})
        EXPECT_NE(json.find(part), std::string::npos) << part << " in " << json;
    EXPECT_TRUE(fs::exists(dir / "prefs.db"));
}

TEST(Program, DumpPrefsListsSortedKeysAndRunsNoGame) {
    fs::path dir = freshDir("dump");
    ASSERT_EQ(crossway("--headless --start-scene 1 --frames 2 --data-dir " + dir.string()).exitCode,
              0);
    ProgramRun r = crossway("--dump-prefs --data-dir " + dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("level\tint\t1\n"), std::string::npos) << r.out;
    std::vector<std::string> keys;
    for (size_t at = 0; at < r.out.size();) {
        size_t nl = r.out.find('\n', at);
        keys.push_back(r.out.substr(at, r.out.find('\t', at) - at));
        at = nl == std::string::npos ? r.out.size() : nl + 1;
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

TEST(Program, BadOptionsExitWithUsage) {
    for (const char* args : {"--frobnicate", "--frames", "--frames -3", "--frames 12x",
                             "--seed 99999999999", "--data-dir", "--ads", "--ads sometimes",
                             "--ad-viewer blink", "--start-scene", "--start-scene 2",
                             "--start-scene -1", "--start-scene one"}) {
        ProgramRun r = crossway(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.err.find("usage: crossway"), std::string::npos) << args;
        std::string first = r.err.substr(0, r.err.find('\n'));
        std::string opt = std::string(args).substr(0, std::string(args).find(' '));
        EXPECT_NE(first.find(opt), std::string::npos) << "names " << opt << ": " << first;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(Program, OpensOnTheLoadingSceneWhichHandsOverToTheGame) {
    struct Case {
        const char* args;
        const char* scene;
    } cases[] = {
        {"--frames 60", "\"scene\":0"},   // still loading
        {"--frames 400", "\"scene\":1"},  // the bar has filled
        {"--start-scene 0 --frames 60", "\"scene\":0"},
        {"--start-scene 1 --frames 1", "\"scene\":1"},
    };
    for (const Case& c : cases) {
        fs::path dir = freshDir("start");
        ProgramRun r = crossway(std::string("--headless --report --data-dir ") + dir.string() +
                                " " + c.args);
        ASSERT_EQ(r.exitCode, 0) << c.args << ": " << r.err;
        EXPECT_NE(lastLine(r.out).find(c.scene), std::string::npos) << c.args << ": " << r.out;
    }
}

TEST(Program, SameSeedSameRun) {
    auto run = [](const std::string& name) {
        fs::path dir = freshDir(name);
        return lastLine(crossway("--headless --frames 30 --seed 42 --report --data-dir " +
                                 dir.string()).out);
    };
    EXPECT_EQ(run("seed-a"), run("seed-b"));
}

fs::path writeScript(const std::string& name, const std::string& text) {
    fs::path f = fs::path(testing::TempDir()) / ("crossway-script-" + name + ".txt");
    FILE* out = fopen(f.c_str(), "w");
    fputs(text.c_str(), out);
    fclose(out);
    return f;
}

TEST(Program, ScriptedTapsStartPlayAndReleaseTheFirstCar) {
    // Past the first second the press on the home screen opens play; the camera has reached
    // the first junction by then, and the next tap releases its car in a gap of this seed's
    // traffic. No adverts: the first app-open advert would be over the home screen at 90.
    fs::path script = writeScript("play", "# start, then release\n"
                                          "90 tap 0.5 0.55   # the home screen\n"
                                          "\n"
                                          "140 tap 0.5 0.55\n");
    fs::path dir = freshDir("script");
    ProgramRun r = crossway(
        "--headless --start-scene 1 --seed 3 --frames 240 --ads nofill --report --script " +
        script.string() + " --data-dir " + dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string json = lastLine(r.out);
    for (const char* part : {"\"gameIsStarted\":true", "\"carCountInverse\":1",
                             "\"scoreMoney\":10", "\"junctionsUsed\":1", "\"crashes\":0"})
        EXPECT_NE(json.find(part), std::string::npos) << part << " in " << json;
}

TEST(Program, MalformedScriptLineIsNamed) {
    struct Case {
        const char* text;
        const char* where;
    } cases[] = {
        {"10 tap 0.5 0.5\n12 press 0.5 0.5\n", "line 2"},
        {"# fine\nten tap 0.5 0.5\n", "line 2"},
        {"10 tap 0.5\n", "line 1"},
        {"10 tap 0.5 1.5\n", "line 1"},
        {"10 tap 0.5 0.5 extra\n", "line 1"},
    };
    int i = 0;
    for (const Case& c : cases) {
        fs::path script = writeScript("bad" + std::to_string(i++), c.text);
        ProgramRun r = crossway("--headless --frames 5 --script " + script.string() +
                                " --data-dir " + freshDir("bad-script").string());
        EXPECT_EQ(r.exitCode, 2) << c.text;
        EXPECT_NE(r.err.find(c.where), std::string::npos) << c.text << ": " << r.err;
    }
    ProgramRun missing = crossway("--headless --script /nonexistent/taps.txt");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("/nonexistent/taps.txt"), std::string::npos);
}

TEST(Program, AutoplayStartsPlayAndReleasesCarsSafely) {
    // From the loading scene, as a player starts.
    fs::path dir = freshDir("autoplay");
    ProgramRun r = crossway("--headless --seed 1 --autoplay --frames 3300 --report --data-dir " +
                            dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string json = lastLine(r.out);
    EXPECT_NE(json.find("\"gameIsStarted\":true"), std::string::npos) << json;
    EXPECT_NE(json.find("\"crashes\":0"), std::string::npos) << json;
    EXPECT_EQ(json.find("\"carCountInverse\":0,"), std::string::npos) << json;
    EXPECT_NE(r.out.find("released a car"), std::string::npos) << r.out;
}

}  // namespace

TEST(Program, AdvertsAreCountedByFormatAndOfflineMeansNone) {
    struct Case {
        const char* args;
        const char* requests;
        const char* shown;
    } cases[] = {
        {"", R"("adRequests":{"interstitial":1,"rewarded":1,"appOpen":2,"banner":1})",
         R"("adsShown":{"interstitial":0,"rewarded":0,"appOpen":1,"banner":1})"},
        {"--ads nofill", R"("adRequests":{"interstitial":1,"rewarded":1,"appOpen":1,"banner":1})",
         R"("adsShown":{"interstitial":0,"rewarded":0,"appOpen":0,"banner":0})"},
        {"--ads fail-open", R"("appOpen":1,"banner":1})",
         R"("adsShown":{"interstitial":0,"rewarded":0,"appOpen":0,"banner":1})"},
        {"--offline", R"("appOpen":1,"banner":1})",
         R"("adsShown":{"interstitial":0,"rewarded":0,"appOpen":0,"banner":0})"},
    };
    // Counted from the game scene's first frame: the facade lives there, not in the loading scene.
    for (const Case& c : cases) {
        ProgramRun r = crossway(std::string("--headless --start-scene 1 --frames 300 --report ") +
                                c.args + " --data-dir " + freshDir("ads").string());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string json = lastLine(r.out);
        EXPECT_NE(json.find(c.requests), std::string::npos) << c.args << ": " << json;
        EXPECT_NE(json.find(c.shown), std::string::npos) << c.args << ": " << json;
    }
}

TEST(Program, SameSeedSameAdverts) {
    auto run = [](const std::string& name) {
        ProgramRun r = crossway("--headless --frames 400 --seed 9 --ads flaky --report --data-dir " +
                                freshDir(name).string());
        return std::pair(lastLine(r.out), r.err);
    };
    auto a = run("ads-a");
    EXPECT_EQ(a, run("ads-b")) << "the same log, line for line, and the same report";
}
