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

// Rows "| `from` | `to` | reason |" of the table headed "| from | includes | because |".
std::map<Edge, std::string> allowedEdges() {
    std::map<Edge, std::string> edges;
    std::istringstream readme(read(kRoot / "README.md"));
    std::string line;
    bool inTable = false;
    const std::regex row(R"(^\|\s*`([a-z]+)`\s*\|\s*`([a-z]+)`\s*\|(.*)\|\s*$)");
    while (std::getline(readme, line)) {
        if (line.starts_with("| from | includes | because |")) {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        if (line.starts_with("|---")) continue;
        std::smatch m;
        if (!std::regex_match(line, m, row)) break;  // the table ends
        std::string reason = std::regex_replace(m[3].str(), std::regex(R"(^\s+|\s+$)"), "");
        edges[{m[1], m[2]}] = reason;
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
    std::map<Edge, std::string> edges = allowedEdges();
    ASSERT_GT(edges.size(), 10u) << "the table of edges was not found in README.md";
    for (const auto& [edge, reason] : edges) {
        EXPECT_NE(edge.first, edge.second);
        EXPECT_FALSE(reason.empty()) << edge.first << " -> " << edge.second;
        EXPECT_NE(edge.first, "engine") << "the engine includes nothing outside itself";
    }
}

TEST(Layers, EveryIncludeFollowsAnAllowedEdge) {
    std::map<Edge, std::string> edges = allowedEdges();
    std::set<Edge> used;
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
        EXPECT_TRUE(edges.count({from, to})) << where << ": " << from << " -> " << to
                                             << " is not in the README's table of edges";
        used.insert({from, to});
    }
    for (const auto& [edge, reason] : edges)
        EXPECT_TRUE(used.count(edge)) << edge.first << " -> " << edge.second
                                      << " is in the table but no include uses it";
}

}  // namespace
