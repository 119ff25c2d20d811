// Long runs of the program: the bot playing level after level from a fresh folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "scenarios/program_run.h"

namespace {

namespace fs = std::filesystem;

fs::path freshDir(const std::string& name) {
    fs::path d = fs::path(testing::TempDir()) /
                 ("crossway-long-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    return d;
}

std::string lastLine(std::string s) {
    while (!s.empty() && s.back() == '\n') s.pop_back();
    size_t nl = s.rfind('\n');
    return nl == std::string::npos ? s : s.substr(nl + 1);
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(LongPlay, TheBotPlaysTwentyFiveLevelsWithoutAStall) {
    // Seed 1 used to stop on level 25: the camera waiting at a junction whose traffic, fast
    // and lapping the camera in a steady pattern, never showed the bot a gap it believed in.
    fs::path dir = freshDir("25");
    ProgramRun r = runCrossway("--headless --seed 1 --autoplay --levels 25 --report --data-dir " +
                               dir.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string json = lastLine(r.out);
    EXPECT_EQ(count(json, "\"cleared\""), 25) << json;
    EXPECT_NE(json.find("\"level\":26,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"crashes\":0,"), std::string::npos) << json;
    fs::remove_all(dir);
}

}  // namespace
