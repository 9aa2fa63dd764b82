// Reads every source file under src/ and checks that its project includes point down the
// layer order: a layer may include its own headers and those of the layers below it, never
// one above it nor a sibling of the same rank. A new top-level folder of src/ must be given
// its place here before it builds into the suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

struct Layer {
    std::string_view folder; // under src/, without a trailing slash
    int rank;                // higher ranks sit above lower ones
};

// Top to bottom. Inside the game code the table controller opens the dialogs and the
// result screen (ui/) and drives the network layer (net/); the title scene's widgets show
// ads (ads/); all of them read the player's profile and settings (profile/). The services
// and the room service sit beside the game, on the engine.
constexpr Layer LAYERS[] = {
    {"scenes", 12},     {"table", 11},  {"net", 10},       {"ui", 10},
    {"ads", 9},         {"profile", 8}, {"table/model", 7}, {"core", 6},
    {"rules", 5},       {"cards", 4},   {"rooms", 3},       {"profilesvc", 2},
    {"engine", 1},
};

// Includes that run upwards on purpose, each with its reason.
struct Allowance {
    std::string_view fromFolder;
    std::string_view includePrefix;
};
constexpr Allowance ALLOWANCES[] = {
    // The services paint the avatars of a new database and the house-ad creatives with the
    // game's own procedural art, and seed profiles from the game's name table, so that what
    // they serve looks like the game.
    {"profilesvc", "scenes/art/"},
    {"profilesvc", "profile/ProfileNames.h"},
};

fs::path sourceRoot() { return fs::path(VELMORA_SOURCE_DIR) / "src"; }

// The layer of a path relative to src/ (a file or an include), by its longest folder.
std::optional<Layer> layerOf(std::string_view path) {
    std::optional<Layer> best;
    for (const Layer& layer : LAYERS) {
        const std::string prefix = std::string(layer.folder) + "/";
        if (path.substr(0, prefix.size()) == prefix &&
            (!best || layer.folder.size() > best->folder.size())) {
            best = layer;
        }
    }
    return best;
}

bool allowed(const Layer& from, std::string_view include) {
    return std::any_of(std::begin(ALLOWANCES), std::end(ALLOWANCES), [&](const Allowance& a) {
        return a.fromFolder == from.folder && include.substr(0, a.includePrefix.size()) == a.includePrefix;
    });
}

std::vector<fs::path> sourceFiles() {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceRoot())) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(IncludeLayersTest, EveryFolderOfTheSourceTreeHasALayer) {
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceRoot())) {
        if (entry.is_directory()) {
            const std::string folder = entry.path().filename().string() + "/";
            EXPECT_TRUE(layerOf(folder).has_value()) << "src/" << folder << " has no place in the layer order";
        }
    }
}

TEST(IncludeLayersTest, NoLayerIncludesALayerAboveItOrASibling) {
    const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    const std::vector<fs::path> files = sourceFiles();
    ASSERT_FALSE(files.empty());
    std::vector<std::string> wrong;
    for (const fs::path& file : files) {
        const std::string relative = fs::relative(file, sourceRoot()).generic_string();
        const std::optional<Layer> from = layerOf(relative);
        if (!from) {
            continue; // reported by the test above
        }
        std::ifstream in(file);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch match;
            if (!std::regex_search(line, match, includeLine)) {
                continue;
            }
            const std::string include = match[1];
            const std::optional<Layer> to = layerOf(include);
            if (!to || to->folder == from->folder || allowed(*from, include)) {
                continue; // a header beside the file, or one of its own layer
            }
            if (to->rank >= from->rank) {
                wrong.push_back(relative + ":" + std::to_string(number) + " includes " + include);
            }
        }
    }
    std::string report;
    for (const std::string& line : wrong) {
        report += "  " + line + "\n";
    }
    EXPECT_TRUE(wrong.empty()) << "includes against the layer order:\n" << report;
}

} // namespace
} // namespace velmora
