/*
 * Checks the key-value store against real files in a temporary folder. A store reads its file when
 * it is constructed and writes only on flush(), so the tests act out a restart by opening a second
 * store on the same path. They also put damaged or unusual content in place with writeRaw() and
 * look at what is loaded, backed up and logged. The fixture gathers the log lines, since several
 * rules are about how often something is told.
 */
#include "engine/AtomicFile.h"
#include "engine/Preferences.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace velmora::engine {
namespace {

class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest() {
        // Keeps the text without its level, so tests can count the lines and search them.
        mLog.setSink([this](LogLevel, std::string_view line) { mLines.emplace_back(line); });
    }

    std::filesystem::path storeFile() const { return mFolder.path() / "preferences.json"; }

    void writeRaw(const std::filesystem::path& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }

    testing::TemporaryFolder mFolder;
    Log mLog{"test"};
    std::vector<std::string> mLines;
};

TEST_F(PreferencesTest, ValuesSurviveARestartOnlyAfterAFlush) {
    {
        Preferences first(storeFile(), mLog);
        first.setString("chips", "5000");
        first.setInt("profile", 3);
        first.setInt("sound", 0);
        ASSERT_TRUE(first.flush());
        // Leaving the block must not save this: the destructor does not flush, so the second store
        // falls back to the default.
        first.setInt("turn", 7); // never flushed
    }
    Preferences second(storeFile(), mLog);
    EXPECT_EQ(second.getString("chips"), "5000");
    EXPECT_EQ(second.getInt("profile"), 3);
    // The default differs from the stored 0, so a stored zero that was taken for a missing key
    // would show up as 1.
    EXPECT_EQ(second.getInt("sound", 1), 0);
    EXPECT_FALSE(second.hasKey("turn"));
    EXPECT_EQ(second.getInt("turn", -1), -1);
}

TEST_F(PreferencesTest, KeysHaveOneTypeAndCanBeDeleted) {
    Preferences store(storeFile(), mLog);
    store.setString("chips", "12");
    EXPECT_EQ(store.getInt("chips", 42), 42) << "a string key read as an int gives the default";
    // Setting a key replaces its value and its type together; afterwards the string reader gets
    // its default just as the int reader did before.
    store.setInt("chips", 12);
    EXPECT_EQ(store.getString("chips", "none"), "none");
    EXPECT_EQ(store.getInt("chips"), 12);
    store.deleteKey("chips");
    EXPECT_FALSE(store.hasKey("chips"));
    store.setInt("a", 1);
    store.setString("b", "2");
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_FALSE(store.hasKey("b"));
}

TEST_F(PreferencesTest, TornTemporaryFileFromACrashedFlushIsIgnored) {
    {
        Preferences store(storeFile(), mLog);
        store.setString("chips", "4200");
        ASSERT_TRUE(store.flush());
    }
    // A flush that died half-way leaves a partial temporary file beside the good store.
    writeRaw(temporaryPathFor(storeFile()), "{\"format\":1,\"values\":{\"chips\":\"1");

    // Opening takes the values from the good file and clears the leftover away. No backup is made,
    // as the store itself was not damaged.
    Preferences reopened(storeFile(), mLog);
    EXPECT_EQ(reopened.getString("chips"), "4200");
    EXPECT_FALSE(std::filesystem::exists(temporaryPathFor(storeFile())));
    EXPECT_TRUE(reopened.backupFile().empty());
}

TEST_F(PreferencesTest, CorruptFileIsKeptAsBackupAndTheStoreStartsEmpty) {
    const std::vector<std::string> corruptContents = {
        "{\"format\":1,\"values\":{\"chips\":", // cut short
        "[1,2,3]",                               // not an object
        "{\"format\":1}",                        // no values
        "\x01\x02garbage",
    };
    for (const std::string& content : corruptContents) {
        SCOPED_TRACE(content);
        // Empties the folder so that a store file or backup from the case before can't affect this
        // one.
        std::filesystem::remove_all(mFolder.path());
        std::filesystem::create_directories(mFolder.path());
        writeRaw(storeFile(), content);
        mLines.clear();

        Preferences store(storeFile(), mLog);
        EXPECT_FALSE(store.hasKey("chips"));
        ASSERT_FALSE(store.backupFile().empty());
        // The backup has to match byte for byte, so that whatever can be rescued from the damaged
        // file is still there.
        EXPECT_EQ(readWholeFile(store.backupFile()).value_or(""), content);
        EXPECT_FALSE(mLines.empty()) << "the backup is logged";

        // Saving new values writes the store file again, which must not touch the backup taken
        // when the store was opened.
        store.setString("chips", "5000");
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(readWholeFile(store.backupFile()).value_or(""), content)
            << "a flush after the backup leaves the backup alone";
    }
}

TEST_F(PreferencesTest, SecondCorruptionGetsItsOwnBackup) {
    writeRaw(storeFile(), "first broken");
    Preferences first(storeFile(), mLog);
    writeRaw(storeFile(), "second broken");
    Preferences second(storeFile(), mLog);
    // Under one fixed backup name the second damage would overwrite the first backup, and the
    // older content would be lost.
    ASSERT_NE(first.backupFile(), second.backupFile());
    EXPECT_EQ(readWholeFile(first.backupFile()).value_or(""), "first broken");
    EXPECT_EQ(readWholeFile(second.backupFile()).value_or(""), "second broken");
}

TEST_F(PreferencesTest, ValuesOfUnknownTypesAreSkippedWithALogLine) {
    writeRaw(storeFile(),
             R"({"format":1,"values":{"chips":"900","sound":1,"odd":[1],"real":1.5,"vast":18446744073709551615}})");
    // The largest signed 64-bit value is 9223372036854775807, so "vast" does not fit. It is
    // skipped along with the list and the fraction, each with its own log line, while the good
    // keys beside them still load.
    Preferences store(storeFile(), mLog);
    EXPECT_EQ(store.getString("chips"), "900");
    EXPECT_EQ(store.getInt("sound"), 1);
    EXPECT_FALSE(store.hasKey("odd"));
    EXPECT_FALSE(store.hasKey("real"));
    EXPECT_FALSE(store.hasKey("vast")) << "beyond any 64-bit signed integer";
    EXPECT_EQ(mLines.size(), 3u);
}

TEST_F(PreferencesTest, IntegersBeyondAnIntAreKeptWholeAndWrittenBack) {
    writeRaw(storeFile(), R"({"format":1,"values":{"huge":99999999999,"low":-9223372036854775808}})");
    {
        Preferences store(storeFile(), mLog);
        // The value is far above 2147483647, the top of a 32-bit int, so getInt gives the default
        // and not a cut-off number. getInt64 reads the same key whole.
        EXPECT_EQ(store.getInt("huge", 7), 7) << "not an int";
        EXPECT_EQ(store.getInt64("huge"), 99999999999);
        EXPECT_EQ(store.getInt64("low"), std::numeric_limits<std::int64_t>::min());
        EXPECT_FALSE(store.isString("huge"));
        // Changing another key makes the flush write the file anew, so the big number must survive
        // being read and written by the store.
        store.setString("chips", "1");
        ASSERT_TRUE(store.flush());
    }
    Preferences reopened(storeFile(), mLog);
    EXPECT_EQ(reopened.getInt64("huge"), 99999999999);
    EXPECT_TRUE(reopened.isString("chips"));
    // Numbers that fit 64 bits are ordinary values, so nothing is logged for them.
    EXPECT_TRUE(mLines.empty());
}

TEST_F(PreferencesTest, TheFileListsTheKeysInOrderUnderItsFormat) {
    Preferences store(storeFile(), mLog);
    // Set in reverse order on purpose: the file lists keys by name, not in the order they were
    // set. The exact text below also fixes the indentation and the final line break.
    store.setString("sound", "on");
    store.setInt("chips", 5000);
    store.setInt("appOpenAd", -1);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readWholeFile(storeFile()).value_or(""),
              "{\n  \"format\": 1,\n  \"values\": {\n    \"appOpenAd\": -1,\n    \"chips\": 5000,\n"
              "    \"sound\": \"on\"\n  }\n}\n");
}

TEST_F(PreferencesTest, ManyKeysSurviveAFlushAndALoad) {
    constexpr int keys = 20000;
    {
        Preferences store(storeFile(), mLog);
        for (int key = 0; key < keys; ++key) {
            // Even keys hold ints and odd keys hold strings, so both types appear in large
            // numbers.
            if (key % 2 == 0) {
                store.setInt("k" + std::to_string(key), key);
            } else {
                store.setString("k" + std::to_string(key), std::to_string(key));
            }
        }
        ASSERT_TRUE(store.flush());
    }
    Preferences reopened(storeFile(), mLog);
    // The step is odd, so the samples alternate between even and odd keys (0, 997, 1994 and so on)
    // and both readers are used. The last key is checked on its own below, as the steps end at
    // 19940.
    for (int key = 0; key < keys; key += 997) {
        SCOPED_TRACE(key);
        if (key % 2 == 0) {
            EXPECT_EQ(reopened.getInt("k" + std::to_string(key), -1), key);
        } else {
            EXPECT_EQ(reopened.getString("k" + std::to_string(key)), std::to_string(key));
        }
    }
    EXPECT_TRUE(reopened.hasKey("k" + std::to_string(keys - 1)));
}

TEST_F(PreferencesTest, FailedFlushesKeepTheValuesAndAreLoggedOnce) {
    // The data folder's place is taken by a plain file, so nothing can be written under it.
    writeRaw(mFolder.path() / "blocked", "x");
    // The path runs through a plain file, so its folder can't be created and a flush has to fail.
    // Constructing the store is still allowed and does not count as a failure.
    Preferences store(mFolder.path() / "blocked" / "preferences.json", mLog);
    EXPECT_FALSE(store.savingFails()) << "nothing was tried yet";
    store.setInt("profile", 2);
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.savingFails());
    EXPECT_FALSE(store.flush());
    // The third failed attempt in a row; together the three may log only one line, which has to
    // name the place.
    EXPECT_FALSE(store.checkWritable());
    EXPECT_EQ(store.getInt("profile"), 2);
    ASSERT_EQ(mLines.size(), 1u);
    EXPECT_NE(mLines[0].find("blocked"), std::string::npos) << mLines[0];

    // Writable again: the store says so, and a new failure is told again.
    std::filesystem::remove(mFolder.path() / "blocked");
    // The value set before the failures is still in memory, so this flush creates the folder and
    // saves it without another setInt.
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.savingFails());
    EXPECT_EQ(Preferences(mFolder.path() / "blocked" / "preferences.json", mLog).getInt("profile"), 2);
    // The flush made a folder of this name, so it has to go with its content before a plain file
    // can block the path again.
    std::filesystem::remove_all(mFolder.path() / "blocked");
    writeRaw(mFolder.path() / "blocked", "x");
    EXPECT_FALSE(store.checkWritable());
    // One line for the first failure, one for the recovery and one for the new failure.
    EXPECT_EQ(mLines.size(), 3u);
}

TEST_F(PreferencesTest, CheckingAWritableFolderLeavesNoFileBehind) {
    Preferences store(mFolder.path() / "new" / "preferences.json", mLog);
    // The check creates the missing folder and leaves it in place, but whatever it does to try out
    // writing must leave no trace inside.
    EXPECT_TRUE(store.checkWritable());
    EXPECT_FALSE(store.savingFails());
    EXPECT_TRUE(std::filesystem::is_directory(mFolder.path() / "new"));
    EXPECT_TRUE(std::filesystem::is_empty(mFolder.path() / "new"));
    EXPECT_TRUE(mLines.empty());
}

TEST_F(PreferencesTest, FlushCreatesTheDataFolder) {
    // Two levels are missing here, so creating only the last folder would not be enough.
    Preferences store(mFolder.path() / "new" / "nested" / "preferences.json", mLog);
    store.setInt("games", -1);
    ASSERT_TRUE(store.flush());
    Preferences reopened(mFolder.path() / "new" / "nested" / "preferences.json", mLog);
    EXPECT_EQ(reopened.getInt("games"), -1);
}

} // namespace
} // namespace velmora::engine
