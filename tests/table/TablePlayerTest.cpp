// The table's seat: who sits there outlives the per-game reset, which also hides the
// declaration marker.
#include "table/TablePlayer.h"

#include "cards/JokerContext.h"
#include "engine/App.h"
#include "engine/SceneObject.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Tests a seat on its own, without a table: the App is there to create the marker object, whose
// handle the seat needs before reset() can switch it off. The player's fields are filled in first
// and compared with the same values after the reset.
TEST(TablePlayerTest, ResetClearsTheGameAndKeepsWhoSitsThere) {
    engine::App app("table-player-test");
    const JokerContext jokers;
    TablePlayer seat(jokers, false);
    EXPECT_EQ(seat.mGuestProfID, 1);
    EXPECT_EQ(seat.mAvatarUrl, "");
    engine::SceneObject& marker = app.createObject("declareIcon");
    seat.mDeclareIcon = marker.handle();
    seat.mNetPlayer = NetPlayer{true, 7, "Ann", {{"profile", "3"}}};
    seat.mChips = 5000;
    // The address differs from the empty starting value checked above, so a reset that restored
    // the default would show.
    seat.mAvatarUrl = "http://127.0.0.1:7080/avatars/ann.png";
    seat.mAccountID = "ann-1";
    seat.mProfPicId = 3;

    seat.reset();
    EXPECT_FALSE(marker.activeSelf());
    EXPECT_TRUE(seat.mNetPlayer.mIsLocal);
    EXPECT_EQ(seat.mNetPlayer.mActorNumber, 7);
    EXPECT_EQ(seat.mNetPlayer.mNickName, "Ann");
    EXPECT_EQ(seat.mChips, 5000);
    EXPECT_EQ(seat.mAvatarUrl, "http://127.0.0.1:7080/avatars/ann.png");
    EXPECT_EQ(seat.mAccountID, "ann-1");
    EXPECT_EQ(seat.mProfPicId, 3);
}

} // namespace
} // namespace velmora
