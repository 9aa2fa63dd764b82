/*
 * Checks the services an app hands out: preferences, audio, random numbers, the clipboard and the
 * queue of main-thread tasks. Preferences reach a later app only through the file in a shared data
 * folder, whereas random state and clipboard text stay within one app. Sounds are stamped with the
 * virtual clock that runFor advances, so no real time passes. The queue is also driven on its own,
 * to show how it goes on after a task throws.
 */
#include "engine/App.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::engine {
namespace {

TEST(AppServicesTest, PreferencesLiveInTheAppsDataFolderAndPersistAcrossApps) {
    testing::TemporaryFolder folder;
    {
        App app("first");
        app.setDataFolder(folder.path() / "data");
        app.preferences().setString("chips", "4321");
        // Writes the file now, so the second app can read the chips from disk.
        ASSERT_TRUE(app.preferences().flush());
        EXPECT_EQ(app.preferences().file(), folder.path() / "data" / "preferences.json");
    }
    App second("second");
    second.setDataFolder(folder.path() / "data");
    EXPECT_EQ(second.preferences().getString("chips"), "4321");

    App elsewhere("elsewhere");
    elsewhere.setDataFolder(folder.path() / "other");
    EXPECT_FALSE(elsewhere.preferences().hasKey("chips"));
}

TEST(AppServicesTest, HeadlessAudioRecordsClipsWithTheVirtualTime) {
    App app;
    app.runFor(0.5);
    app.audio().play("cardDeal");
    app.runFor(0.25);
    app.audio().play("cardDrop");
    auto* recording = dynamic_cast<RecordingAudioSource*>(&app.audio());
    ASSERT_NE(recording, nullptr);
    ASSERT_EQ(recording->played().size(), 2u);
    EXPECT_EQ(recording->played()[0].clipId, "cardDeal");
    // runFor advances in whole frames, so a stamp may be off by up to one frame of 1/60 second.
    EXPECT_NEAR(recording->played()[0].time, 0.5, 1.0 / 60.0);
    EXPECT_NEAR(recording->played()[1].time, 0.75, 1.0 / 60.0);
}

TEST(AppServicesTest, SeededRandomSourcesRepeatAndAppsKeepTheirOwn) {
    App first;
    App second;
    first.random().seed(99);
    second.random().seed(99);
    std::vector<int> drawn;
    for (int i = 0; i < 20; ++i) {
        drawn.push_back(first.random().range(10, 70));
    }
    // The first app has already made all its draws. Equal values here show that those draws did
    // not advance the second app's source.
    for (int value : drawn) {
        EXPECT_EQ(second.random().range(10, 70), value);
    }
    first.clipboard().setText("room 1234");
    EXPECT_EQ(second.clipboard().text(), "");
}

TEST(AppServicesTest, AThrowingMainThreadTaskDoesNotLoseTheOthers) {
    MainThreadQueue queue;
    std::vector<int> ran;
    std::vector<std::string> errors;
    queue.post([&] { ran.push_back(1); });
    queue.post([] { throw std::runtime_error("broken answer"); });
    queue.post([&] { ran.push_back(3); });
    // The count includes the task that threw: three tasks were taken, two finished, and the
    // handler received the text of the third.
    EXPECT_EQ(queue.drain([&](std::string_view what) { errors.emplace_back(what); }), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_EQ(errors, (std::vector<std::string>{"broken answer"}));
    EXPECT_EQ(queue.pending(), 0u);
}

} // namespace
} // namespace velmora::engine
