/*
 * Pairs sprite ids with a paint size and a painter, in four lists that are built anew on each
 * call. Nothing is painted while a list is built; that happens when ArtPiece::paint runs. Since
 * mPaint is a plain function pointer taking width and height, the small templates and lambdas
 * below adapt painters that want a suit, a style or a single size. The ids must match the strings
 * the scene builders ask for, letter for letter.
 */
#include "scenes/art/ArtCatalogue.h"

#include "scenes/art/ArtColours.h"
#include "scenes/art/AvatarPainter.h"
#include "scenes/art/BadgePainter.h"
#include "scenes/art/ButtonPainter.h"
#include "scenes/art/CardBackPainter.h"
#include "scenes/art/CardFacePainter.h"
#include "scenes/art/CourtPainter.h"
#include "scenes/art/FeltPainter.h"
#include "scenes/art/GroupMarkPainter.h"
#include "scenes/art/JokerPainter.h"
#include "scenes/art/PanelPainter.h"
#include "scenes/art/RingPainter.h"
#include "scenes/art/SuitPainter.h"
#include "scenes/Avatars.h"
#include "table/TableCardFactory.h"

namespace velmora::scenes::art {

namespace {

// The card's size and the sizes its children show pictures at.
constexpr int kCardWidth = 165;
constexpr int kCardHeight = 208;
// Suits are listed twice, under separate ids, so each size gets its own painting.
constexpr int kLargeSuit = 90;
constexpr int kSmallSuit = 30;
// The largest size a profile picture is shown at (the title's picture picker).
constexpr int kAvatarSize = 200;

// The suit is a template argument because a function pointer can't carry it as data. Only the
// width is passed on; the height in the row has no effect.
template <Suit suit> engine::Sprite suitPainter(int width, int) { return paintSuit(suit, width); }
template <CourtRank rank, CourtColour colour> engine::Sprite courtPainter(int width, int height) {
    return paintCourt(rank, colour, width, height);
}
template <CardBackStyle style> engine::Sprite backPainter(int width, int height) {
    return paintCardBack(style, width, height);
}
template <int index> engine::Sprite avatarPainter(int width, int) { return paintAvatar(index, width); }
// The style comes in as a function and is called at paint time, so each painting starts from a
// fresh PanelStyle.
template <PanelStyle (*style)()> engine::Sprite panelPainter(int width, int height) {
    return paintPanel(style(), width, height);
}
// A pill: the style's corners rounded to half the height.
template <PanelStyle (*style)()> engine::Sprite pillPainter(int width, int height) {
    // Changes a local copy, so the panels sharing this style keep their own corners.
    PanelStyle pill = style();
    // One pixel short of half the height: at 44 high the radius is 21, which leaves 2 pixels of
    // straight side between the corners. The painted width should be more than twice the radius,
    // as 64 is here.
    pill.mRadius = static_cast<float>(height) * 0.5f - 1.0f;
    return paintPanel(pill, width, height);
}
template <bool on> engine::Sprite soundPainter(int width, int) { return paintSoundIcon(on, width); }
// Lets one-size painters fit the two-size signature. The lambdas calling it must stay without
// captures, or they no longer convert to a function pointer.
engine::Sprite square(engine::Sprite (*painter)(int), int width) { return painter(width); }

} // namespace

std::vector<ArtPiece> cardArt() {
    // Suit, court and joker ids are read from a default CardSprites instead of being typed again,
    // so a renamed default carries over to this list. The other ids are literals and have to be
    // kept in step by hand.
    const CardSprites ids;
    return {
        {"card_base", kCardWidth, kCardHeight, paintCardFace},
        {"card_tint", kCardWidth, kCardHeight, paintCardTint},
        {"wild_frame", kCardWidth, kCardHeight, paintWildFrame},
        {"CardBack01", kCardWidth, kCardHeight, backPainter<CardBackStyle::RedLattice>},
        {"CardBack02", kCardWidth, kCardHeight, backPainter<CardBackStyle::BlueRings>},
        {ids.mHeart, kLargeSuit, kLargeSuit, suitPainter<Suit::Heart>},
        {ids.mDiamond, kLargeSuit, kLargeSuit, suitPainter<Suit::Diamond>},
        {ids.mSpade, kLargeSuit, kLargeSuit, suitPainter<Suit::Spade>},
        {ids.mClub, kLargeSuit, kLargeSuit, suitPainter<Suit::Club>},
        {ids.mHeartSmall, kSmallSuit, kSmallSuit, suitPainter<Suit::Heart>},
        {ids.mDiamondSmall, kSmallSuit, kSmallSuit, suitPainter<Suit::Diamond>},
        {ids.mSpadeSmall, kSmallSuit, kSmallSuit, suitPainter<Suit::Spade>},
        {ids.mClubSmall, kSmallSuit, kSmallSuit, suitPainter<Suit::Club>},
        {ids.mJoker, 130, 170, paintJokerPicture},
        {ids.mJokerTop, 36, 36, [](int width, int) { return square(paintJokerCorner, width); }},
        {ids.mKingB, 120, 150, courtPainter<CourtRank::King, CourtColour::Dark>},
        {ids.mQueenB, 120, 150, courtPainter<CourtRank::Queen, CourtColour::Dark>},
        {ids.mJackB, 120, 150, courtPainter<CourtRank::Jack, CourtColour::Dark>},
        {ids.mKingR, 120, 150, courtPainter<CourtRank::King, CourtColour::Red>},
        {ids.mQueenR, 120, 150, courtPainter<CourtRank::Queen, CourtColour::Red>},
        {ids.mJackR, 120, 150, courtPainter<CourtRank::Jack, CourtColour::Red>},
        {"joker_mark", 40, 40, [](int width, int) { return square(paintJokerMark, width); }},
        {"joker_mark_corner", 36, 36, [](int width, int) { return square(paintJokerMark, width); }},
        {"group_bar", 20, 16, [](int, int height) { return paintGroupBar(height); }},
        {"group_begin", 12, 12, [](int width, int) { return square(paintGroupBegin, width); }},
    };
}

// The title scene draws from this list too, for example "avatar_mask", "name_bg", "coins_bg",
// "spinner" and "dim", so removing a row here can affect both scenes. Plates and panels are
// painted small and stretched: "name_bg" is 64 wide here and shown 210 or 240 wide.
std::vector<ArtPiece> tableArt() {
    return {
        {"table_felt", 1920, 1080, [](int width, int height) { return paintCloth(tableFeltStyle(), width, height); }},
        {"deck_bg", 180, 230, paintPilePlace},
        {"profile_mask", 160, 160, [](int width, int) { return square(paintPictureMount, width); }},
        {"avatar_mask", 170, 170, [](int width, int) { return square(paintPictureMount, width); }},
        {"timer_ring", 190, 190, [](int width, int) { return square(paintTimerRing, width); }},
        {"turn_glow", 210, 210, [](int width, int) { return square(paintTurnRing, width); }},
        {"left_mark", 120, 120, [](int width, int) { return square(paintLeftMark, width); }},
        {"declared_mark", 60, 60, [](int width, int) { return square(paintDeclaredMark, width); }},
        {"name_bg", 64, 44, pillPainter<plateStyle>},
        {"toast_bg", 96, 75, pillPainter<plateStyle>},
        {"chips_bg", 72, 56, pillPainter<chipsPlateStyle>},
        {"chips_bg_winner", 72, 56, pillPainter<winnerChipsPlateStyle>},
        {"coins_bg", 72, 60, pillPainter<chipsPlateStyle>},
        {"button", 120, 80, [](int width, int height) { return paintButton(greenButton(), width, height); }},
        {"sound_button", 90, 90, [](int width, int) { return square(paintRoundButton, width); }},
        {"sound_on", 70, 70, soundPainter<true>},
        {"sound_off", 70, 70, soundPainter<false>},
        {"dialog_panel", 128, 128, panelPainter<dialogPanelStyle>},
        {"progress_bg", 128, 128, panelPainter<dialogPanelStyle>},
        {"spinner", 90, 90, [](int width, int) { return square(paintSpinner, width); }},
        {"result_winner_bg", 96, 96, panelPainter<winnerRowStyle>},
        {"result_bg", 8, 256,
         [](int width, int height) {
             // Both alphas stay below 1, so 10 percent of the table shows through at one end and 4
             // at the other. The "dim" row gives the same colour twice, which makes it a flat
             // layer.
             return paintWash(colours::NAVY.withAlpha(0.9f), colours::NAVY_DEEP.withAlpha(0.96f), width, height);
         }},
        {"dim", 4, 4,
         [](int width, int height) { return paintWash(BLACK.withAlpha(0.6f), BLACK.withAlpha(0.6f), width, height); }},
    };
}

// Only what the table list lacks. "selected_mark" reuses the painter of "declared_mark", at 70
// instead of 60, so a change to that painter alters both marks.
std::vector<ArtPiece> titleArt() {
    return {
        {"title_bg", 1920, 1080, [](int width, int height) { return paintCloth(titleGroundStyle(), width, height); }},
        {"score_bg", 64, 46, pillPainter<chipsPlateStyle>},
        {"reward_button", 220, 120, [](int width, int height) { return paintButton(amberButton(), width, height); }},
        {"video_icon", 80, 80, [](int width, int) { return square(paintVideoIcon, width); }},
        {"selected_mark", 70, 70, [](int width, int) { return square(paintDeclaredMark, width); }},
    };
}

std::vector<ArtPiece> pictureArt() {
    using Painter = engine::Sprite (*)(int, int);
    // Written out by hand because a template argument must be known at compile time, which a loop
    // index is not. A higher AVATAR_COUNT needs an entry here as well: missing ones would be null
    // pointers, and the assert below does not look at this array.
    const Painter avatars[AVATAR_COUNT] = {avatarPainter<0>, avatarPainter<1>, avatarPainter<2>,
                                           avatarPainter<3>, avatarPainter<4>, avatarPainter<5>};
    // Keeps the id lookup in the loop within AVATAR_SPRITES.
    static_assert(AVATAR_SPRITES.size() == AVATAR_COUNT);
    std::vector<ArtPiece> pieces;
    for (int index = 0; index < AVATAR_COUNT; ++index) {
        // Index 3 joins AVATAR_SPRITES[3] to avatarPainter<3>, so reordering the ids changes which
        // face each one shows.
        pieces.push_back({AVATAR_SPRITES[static_cast<std::size_t>(index)], kAvatarSize, kAvatarSize, avatars[index]});
    }
    return pieces;
}

} // namespace velmora::scenes::art
