/*
 * Loads settings from text, files and key=value overrides and reads them back through typed
 * getters that take a fallback. The load and override calls return something that tests true only
 * on failure, so ASSERT_FALSE here means success.
 */
#include "engine/Settings.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace velmora::engine {
namespace {

TEST(SettingsTest, ReadsNestedTablesAndTypes) {
    Settings settings;
    ASSERT_FALSE(settings.loadText(R"(
        version = "v6.0"
        [rooms]
        address = "ws://127.0.0.1:7070/v1"
        backgroundTimeout = 60
        [ads]
        testMode = true
        launchFrequency = 0.5
    )", "inline"));
    EXPECT_EQ(settings.getString("version", ""), "v6.0");
    EXPECT_EQ(settings.getString("rooms.address", ""), "ws://127.0.0.1:7070/v1");
    EXPECT_EQ(settings.getInt("rooms.backgroundTimeout", 0), 60);
    EXPECT_TRUE(settings.getBool("ads.testMode", false));
    EXPECT_DOUBLE_EQ(settings.getDouble("ads.launchFrequency", 0.0), 0.5);
    // An absent key gives the fallback without counting as a problem, unlike a value of the wrong
    // type.
    EXPECT_EQ(settings.getString("missing.key", "fallback"), "fallback");
    EXPECT_TRUE(settings.problems().empty());
}

TEST(SettingsTest, OverridesWinAndWrongTypesFallBackWithAProblem) {
    Settings settings;
    ASSERT_FALSE(settings.loadText("[rooms]\nport = 7070\n", "inline"));
    ASSERT_FALSE(settings.applyOverride("rooms.port=7171"));
    EXPECT_EQ(settings.getInt("rooms.port", 0), 7171);
    // The override itself is accepted, as the wanted type is known only when the value is read.
    // Each of the two mismatched reads below then adds one problem.
    ASSERT_FALSE(settings.applyOverride("rooms.port=seventy"));
    EXPECT_EQ(settings.getInt("rooms.port", 1), 1);
    EXPECT_EQ(settings.getBool("rooms.port", true), true);
    EXPECT_EQ(settings.problems().size(), 2u);
    EXPECT_TRUE(settings.applyOverride("no-equals-sign"));
    EXPECT_TRUE(settings.applyOverride("=value"));
}

TEST(SettingsTest, BrokenOrMissingFilesAreReportedNotFatal) {
    testing::TemporaryFolder folder;
    Settings settings;
    auto missing = settings.loadFile(folder.path() / "absent.toml");
    ASSERT_TRUE(missing);
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // loadFile reads it.
    std::ofstream(folder.path() / "broken.toml") << "[rooms\naddress = ";
    auto broken = settings.loadFile(folder.path() / "broken.toml");
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->find("broken.toml"), std::string::npos);
    EXPECT_EQ(settings.getString("rooms.address", "default"), "default");
}

} // namespace
} // namespace velmora::engine
