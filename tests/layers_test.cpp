// The folders' include edges against the table of allowed edges in the README: the build keeps
// libraries apart, this keeps the folders inside one library (and the table) honest.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = CROSSWAY_SOURCE_DIR;

using Edge = std::pair<std::string, std::string>;

std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Rule {
    std::set<std::string> headers;  // file names in the target folder; empty: any
    std::string reason;
};

// Rows "| `from` | `to` | `a.h` `b.h` or any | reason |" of the table headed
// "| from | includes | headers | because |".
std::map<Edge, Rule> allowedEdges() {
    std::map<Edge, Rule> edges;
    std::istringstream readme(read(kRoot / "README.md"));
    std::string line;
    bool inTable = false;
    const std::regex row(
        R"(^\|\s*`([a-z]+)`\s*\|\s*`([a-z]+)`\s*\|\s*(any|(?:`[A-Za-z_]+\.h`\s*)+)\s*\|(.*)\|\s*$)");
    const std::regex header("`([A-Za-z_]+\\.h)`");
    while (std::getline(readme, line)) {
        if (line.starts_with("| from | includes | headers | because |")) {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        if (line.starts_with("|---")) continue;
        std::smatch m;
        if (!std::regex_match(line, m, row)) break;  // the table ends
        Rule rule;
        std::string names = m[3];
        for (std::sregex_iterator h(names.begin(), names.end(), header), end; h != end; ++h)
            rule.headers.insert((*h)[1]);
        rule.reason = std::regex_replace(m[4].str(), std::regex(R"(^\s+|\s+$)"), "");
        edges[{m[1], m[2]}] = rule;
    }
    return edges;
}

struct Include {
    fs::path file;   // relative to src/
    std::string target;
};

std::vector<Include> quotedIncludes() {
    std::vector<Include> out;
    const std::regex inc(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / "src")) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::istringstream text(read(entry.path()));
        std::string line;
        while (std::getline(text, line)) {
            std::smatch m;
            if (std::regex_search(line, m, inc))
                out.push_back({fs::relative(entry.path(), kRoot / "src"), m[1]});
        }
    }
    return out;
}

std::string topFolder(const fs::path& p) { return p.begin()->string(); }

TEST(Layers, TheReadmeTableGivesAReasonForEveryEdge) {
    std::map<Edge, Rule> edges = allowedEdges();
    ASSERT_GT(edges.size(), 10u) << "the table of edges was not found in README.md";
    const std::set<std::string> gameLibrary = {"game", "world", "ui", "garage", "reward"};
    for (const auto& [edge, rule] : edges) {
        EXPECT_NE(edge.first, edge.second);
        EXPECT_FALSE(rule.reason.empty()) << edge.first << " -> " << edge.second;
        if (gameLibrary.count(edge.first) && gameLibrary.count(edge.second)) {
            EXPECT_FALSE(rule.headers.empty())
                << edge.first << " -> " << edge.second
                << ": inside the game library a row names the headers that carry the edge";
        }
        EXPECT_NE(edge.first, "engine") << "the engine includes nothing outside itself";
    }
}

TEST(Layers, EveryIncludeFollowsAnAllowedEdge) {
    std::map<Edge, Rule> edges = allowedEdges();
    std::set<Edge> used;
    std::set<std::pair<Edge, std::string>> usedHeaders;
    std::vector<Include> includes = quotedIncludes();
    ASSERT_GT(includes.size(), 100u);
    for (const Include& i : includes) {
        std::string from = topFolder(i.file);
        std::string where = i.file.string() + ": \"" + i.target + "\"";
        EXPECT_EQ(i.target.find(".."), std::string::npos) << where << " climbs out of its folder";
        fs::path own = i.file.parent_path() / i.target;
        if (fs::exists(kRoot / "src" / own) && fs::path(i.target).begin()->string() == "detail")
            continue;  // a folder's own detail header
        EXPECT_EQ(i.target.find("detail/"), std::string::npos)
            << where << " reaches into another folder's detail headers";
        EXPECT_TRUE(fs::exists(kRoot / "src" / i.target)) << where << " names no file under src/";
        std::string to = topFolder(fs::path(i.target));
        if (to == from) continue;
        auto rule = edges.find({from, to});
        if (rule == edges.end()) {
            ADD_FAILURE() << where << ": " << from << " -> " << to
                          << " is not in the README's table of edges";
            continue;
        }
        used.insert({from, to});
        std::string name = fs::path(i.target).filename().string();
        if (!rule->second.headers.empty()) {
            EXPECT_TRUE(rule->second.headers.count(name))
                << where << ": " << from << " -> " << to << " is allowed only through "
                << "the headers its row names";
            usedHeaders.insert({{from, to}, name});
        }
    }
    for (const auto& [edge, rule] : edges) {
        EXPECT_TRUE(used.count(edge)) << edge.first << " -> " << edge.second
                                      << " is in the table but no include uses it";
        for (const std::string& h : rule.headers)
            EXPECT_TRUE(usedHeaders.count({edge, h}))
                << edge.first << " -> " << edge.second << ": " << h
                << " is named in the table but no include uses it";
    }
}

}  // namespace
