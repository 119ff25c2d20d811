// Colour markup in interface text.

#include "engine/ui/text_markup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

using Runs = std::vector<TextRun>;

constexpr Color kBase = Color::white();
constexpr Color kRed = Color::hex(0xFF0000);
constexpr Color kBlue = Color::hex(0x0000FF);

TEST(UiTextMarkup, SplitsIntoColouredRuns) {
    struct Case {
        const char* text;
        Runs runs;
    } cases[] = {
        {"", {}},
        {"plain words", {{"plain words", kBase}}},
        {"Earn <color=#FF0000>double</color> coins",
         {{"Earn ", kBase}, {"double", kRed}, {" coins", kBase}}},
        {"<COLOR=#ff0000>any case</Color>", {{"any case", kRed}}},
        {"<color=#00FF0080>half</color>", {{"half", Color::hex(0x00FF00, 128 / 255.0f)}}},
        {"<color=\"#FF0000\">quoted</color>", {{"quoted", kRed}}},
        {"<color=#FF0000>r<color=#0000FF>b</color>r</color>!",
         {{"r", kRed}, {"b", kBlue}, {"r", kRed}, {"!", kBase}}},
        {"<color=#FF0000></color>nothing inside", {{"nothing inside", kBase}}},
        {"<color=#FFFFFF>same</color> colour merges", {{"same colour merges", kBase}}},
        // Anything not a matched pair of good tags is shown as written.
        {"<color=#GG0000>bad hex</color>", {{"<color=#GG0000>bad hex</color>", kBase}}},
        {"<color=#F00>short hex</color>", {{"<color=#F00>short hex</color>", kBase}}},
        {"<color=#FF0000>never closed", {{"<color=#FF0000>never closed", kBase}}},
        {"never opened</color>", {{"never opened</color>", kBase}}},
        {"<color=#FF0000>a<color=#0000FF>b</color>", {{"<color=#FF0000>a", kBase}, {"b", kBlue}}},
        {"<b>unknown</b> tag", {{"<b>unknown</b> tag", kBase}}},
        {"1 < 2 <color=#FF0000>red</color>", {{"1 < 2 ", kBase}, {"red", kRed}}},
        {"<<color=#FF0000>x</color>>", {{"<", kBase}, {"x", kRed}, {">", kBase}}},
        {"cut off <color=#FF0000", {{"cut off <color=#FF0000", kBase}}},
        {"<color=#FF0000 >space</color>", {{"<color=#FF0000 >space</color>", kBase}}},
        {"<>", {{"<>", kBase}}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseMarkup(c.text, kBase), c.runs) << c.text;
}

TEST(UiTextMarkup, FadingTheTextFadesEveryRun) {
    Color faded{1, 1, 1, 0.5f};
    EXPECT_EQ(
        parseMarkup("<color=#FF0000>a</color><color=#0000FF80>b</color>c", faded),
        (Runs{{"a", {1, 0, 0, 0.5f}}, {"b", {0, 0, 1, 0.5f * (128 / 255.0f)}}, {"c", faded}}));
}

// Random soup of tags and text: whatever the mix, nothing crashes, no run is empty, no two
// neighbours share a colour, and no character outside a recognised tag is dropped.
TEST(UiTextMarkup, NeverLosesTextWhateverTheMix) {
    const std::vector<std::string> pieces = {
        "x", "<color=#FF0000>", "</color>", "<", ">", "<color=#zz>", "</COLOR>", "<b>", "#", "="};
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        int n = static_cast<int>(rng() % 12);
        for (int i = 0; i < n; ++i) text += pieces[rng() % pieces.size()];
        Runs runs = parseMarkup(text, kBase);
        std::string shown;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_FALSE(runs[i].text.empty()) << text;
            if (i > 0) {
                EXPECT_FALSE(runs[i].color == runs[i - 1].color) << text;
            }
            shown += runs[i].text;
        }
        auto count = [](const std::string& s, std::string_view what) {
            size_t k = 0;
            for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++k;
            return k;
        };
        ASSERT_EQ(count(shown, "x"), count(text, "x")) << text;
        ASSERT_EQ(count(shown, "<b>"), count(text, "<b>")) << text;
        ASSERT_EQ(count(shown, "#zz"), count(text, "#zz")) << text;
        EXPECT_EQ(shown, stripMarkup(text)) << text;
    }
}

TEST(UiText, PlainTextAndRunsUseTheStringAndColour) {
    Engine e;
    Text& t = e.scene().createObject("label").addComponent<Text>();
    t.setText("Earn <color=#FF0000>2x</color> <b>now</b>");
    t.setColor({1, 1, 1, 0.5f});
    EXPECT_EQ(t.plainText(), "Earn 2x <b>now</b>");
    Runs runs = t.runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1], (TextRun{"2x", {1, 0, 0, 0.5f}}));
    EXPECT_EQ(Text::parseMarkup(t.text(), t.color()), runs);
}

}  // namespace
