// The painters: every catalogued picture has its size, fits the sprite library and shows
// something; and the pictures a player must tell apart differ where it matters.
#include "engine/SpriteLibrary.h"
#include "scenes/art/ArtCatalogue.h"
#include "scenes/art/AvatarPainter.h"
#include "scenes/art/CardBackPainter.h"
#include "scenes/art/CourtPainter.h"
#include "scenes/art/FeltPainter.h"
#include "scenes/art/GroupPalette.h"
#include "scenes/art/SuitPainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace velmora::scenes::art {
namespace {

// Channels are held as int, so the tests can add margins to them or narrow them explicitly without
// wrapping at 255.
struct Pixel {
    int r, g, b, a;
};

// Pixels are stored row by row, four bytes each in the order red, green, blue, alpha. In a sprite
// 30 wide, (2, 1) starts at byte (1 * 30 + 2) * 4 = 128. Nothing checks the range, so callers must
// stay within the sprite.
Pixel at(const engine::Sprite& sprite, int x, int y) {
    const std::size_t index = (static_cast<std::size_t>(y) * static_cast<std::size_t>(sprite.mWidth) +
                               static_cast<std::size_t>(x)) * 4;
    return {sprite.mPixels[index], sprite.mPixels[index + 1], sprite.mPixels[index + 2], sprite.mPixels[index + 3]};
}

Pixel centreOf(const engine::Sprite& sprite) { return at(sprite, sprite.mWidth / 2, sprite.mHeight / 2); }

// The share of pixels whose colour or opacity differs noticeably.
double differingShare(const engine::Sprite& first, const engine::Sprite& second) {
    // Sprites of different sizes fail here but the count still runs; the loop checks both lengths,
    // so it stops at the end of the shorter one.
    EXPECT_EQ(first.mPixels.size(), second.mPixels.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 3 < first.mPixels.size() && i + 3 < second.mPixels.size(); i += 4) {
        int largest = 0;
        for (std::size_t channel = 0; channel < 4; ++channel) {
            largest = std::max(largest, std::abs(first.mPixels[i + channel] - second.mPixels[i + channel]));
        }
        // A pixel counts once, by its most different channel. A difference of 24 still passes as
        // equal and 25 does not, which keeps slight shading from adding up to a difference.
        differing += largest > 24 ? 1 : 0;
    }
    return static_cast<double>(differing) / static_cast<double>(first.mPixels.size() / 4);
}

// Starts at byte 3 and steps by 4, so it reads alpha alone. Above 200 counts as opaque, which lets
// nearly solid edge pixels in.
double opaqueShare(const engine::Sprite& sprite) {
    std::size_t opaque = 0;
    for (std::size_t i = 3; i < sprite.mPixels.size(); i += 4) {
        opaque += sprite.mPixels[i] > 200 ? 1 : 0;
    }
    return static_cast<double>(opaque) / static_cast<double>(sprite.mPixels.size() / 4);
}

// The whole catalogue in one list. The pieces are descriptions; a picture is made when paint() is
// called on one.
std::vector<ArtPiece> everyPiece() {
    std::vector<ArtPiece> pieces = cardArt();
    for (auto&& more : {tableArt(), titleArt(), pictureArt()}) {
        pieces.insert(pieces.end(), more.begin(), more.end());
    }
    return pieces;
}

TEST(ArtCatalogue, EveryPictureHasItsSizeFitsTheLibraryAndShowsSomething) {
    std::set<std::string> ids;
    // One library takes all the pieces, so they are tried together and not each in an empty one.
    engine::SpriteLibrary library;
    for (const ArtPiece& piece : everyPiece()) {
        SCOPED_TRACE(piece.mId);
        // insert reports false in its second member when the id was there already.
        EXPECT_TRUE(ids.insert(piece.mId).second) << "listed twice";
        engine::Sprite sprite = piece.paint();
        EXPECT_EQ(sprite.mWidth, piece.mWidth);
        EXPECT_EQ(sprite.mHeight, piece.mHeight);
        // Something solid in it (the dim layer and washes are translucent by design).
        std::size_t visible = 0;
        for (std::size_t i = 3; i < sprite.mPixels.size(); i += 4) {
            visible += sprite.mPixels[i] > 0 ? 1 : 0;
        }
        // More than a tenth of the pixels must have some opacity. For a 30 by 30 picture that is
        // 3600 / 4 / 10 = 90, so at least 91.
        EXPECT_GT(visible, sprite.mPixels.size() / 4 / 10);
        // A stretched sprite keeps something to stretch between its borders.
        const engine::SliceBorder border = sprite.mBorder;
        if (!border.isEmpty()) {
            // Strictly less, so at least one column and one row remain between the borders.
            EXPECT_LT(border.mLeft + border.mRight, sprite.mWidth);
            EXPECT_LT(border.mTop + border.mBottom, sprite.mHeight);
        }
        // The sprite is moved into the library, so all checks on its pixels and size have to come
        // before this line. An empty optional means it was accepted.
        EXPECT_EQ(library.add(piece.mId, std::move(sprite)), std::nullopt);
    }
}

// The colours are compared exactly, so the symbol must be flat and solid at its centre, with no
// shading or edge blending there. The two upper corners must be fully clear at both sizes.
TEST(SuitPainter, SymbolsAreInTheirSuitColourOnATransparentGround) {
    const struct {
        Suit mSuit;
        Pixel mColour;
    } cases[] = {{Suit::Heart, {254, 50, 51, 255}},
                 {Suit::Diamond, {254, 50, 51, 255}},
                 {Suit::Spade, {49, 49, 50, 255}},
                 {Suit::Club, {49, 49, 50, 255}}};
    for (const auto& test : cases) {
        for (const int size : {30, 90}) {
            const engine::Sprite sprite = paintSuit(test.mSuit, size);
            SCOPED_TRACE(size);
            const Pixel middle = centreOf(sprite);
            EXPECT_EQ(middle.r, test.mColour.r);
            EXPECT_EQ(middle.g, test.mColour.g);
            EXPECT_EQ(middle.b, test.mColour.b);
            EXPECT_EQ(middle.a, 255);
            EXPECT_EQ(at(sprite, 0, 0).a, 0);
            EXPECT_EQ(at(sprite, size - 1, 0).a, 0);
        }
    }
}

TEST(SuitPainter, TheFourShapesAreDistinct) {
    const Suit suits[] = {Suit::Heart, Suit::Diamond, Suit::Spade, Suit::Club};
    for (const Suit first : suits) {
        for (const Suit second : suits) {
            // Ordering the pair skips a suit against itself and visits each pair once: 6
            // comparisons out of 16.
            if (first < second) {
                // Compare shapes alone: paint both in the same colour by looking at opacity.
                const engine::Sprite a = paintSuit(first, 90);
                const engine::Sprite b = paintSuit(second, 90);
                std::size_t differing = 0;
                for (std::size_t i = 3; i < a.mPixels.size(); i += 4) {
                    // Alpha must change by more than half its range, so a slightly shifted soft
                    // edge does not count as a different shape.
                    differing += std::abs(a.mPixels[i] - b.mPixels[i]) > 128 ? 1 : 0;
                }
                // Spade and club share their foot, so a few hundred pixels is a real difference.
                EXPECT_GT(differing, a.mPixels.size() / 4 / 30);
            }
        }
    }
}

// Two ranks by three would miss mix-ups between colours, so all six pictures are compared with
// each other, 15 pairs in all. At 120 by 150 a share of 0.08 means more than 1440 of 18000 pixels.
TEST(CourtPainter, EveryRankAndColourIsItsOwnPicture) {
    std::vector<std::pair<std::string, engine::Sprite>> pictures;
    for (const CourtRank rank : {CourtRank::Jack, CourtRank::Queen, CourtRank::King}) {
        for (const CourtColour colour : {CourtColour::Red, CourtColour::Dark}) {
            // The label is rank and colour as plain numbers, used in the failure messages.
            pictures.emplace_back(std::to_string(static_cast<int>(rank)) + "/" + std::to_string(static_cast<int>(colour)),
                                  paintCourt(rank, colour, 120, 150));
        }
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_GT(opaqueShare(pictures[i].second), 0.9) << pictures[i].first;
        for (std::size_t j = i + 1; j < pictures.size(); ++j) {
            EXPECT_GT(differingShare(pictures[i].second, pictures[j].second), 0.08)
                << pictures[i].first << " and " << pictures[j].first;
        }
    }
}

TEST(CourtPainter, TheRedPicturesAreRedderThanTheDarkOnes) {
    // Sums how far red lies above the mean of green and blue. A pixel of (200, 100, 50) adds 200 -
    // 75 = 125, a grey one adds 0, and a bluish one takes away, so white and black areas do not
    // sway the result.
    const auto redness = [](const engine::Sprite& sprite) {
        long total = 0;
        for (std::size_t i = 0; i < sprite.mPixels.size(); i += 4) {
            total += sprite.mPixels[i] - (sprite.mPixels[i + 1] + sprite.mPixels[i + 2]) / 2;
        }
        return total;
    };
    for (const CourtRank rank : {CourtRank::Jack, CourtRank::Queen, CourtRank::King}) {
        EXPECT_GT(redness(paintCourt(rank, CourtColour::Red, 120, 150)),
                  redness(paintCourt(rank, CourtColour::Dark, 120, 150)) * 2);
    }
}

// The opaque share must stay above 0.95, which leaves room for the four rounded corners but not
// for a hole in the pattern.
TEST(CardBackPainter, TheTwoBacksDifferAndCoverTheCard) {
    const engine::Sprite red = paintCardBack(CardBackStyle::RedLattice, 165, 208);
    const engine::Sprite blue = paintCardBack(CardBackStyle::BlueRings, 165, 208);
    EXPECT_GT(differingShare(red, blue), 0.5);
    for (const engine::Sprite* back : {&red, &blue}) {
        EXPECT_EQ(centreOf(*back).a, 255);
        EXPECT_EQ(at(*back, 0, 0).a, 0); // rounded corner
        EXPECT_GT(opaqueShare(*back), 0.95);
    }
    EXPECT_GT(centreOf(red).r, centreOf(red).b);
    // The blue back is judged at a point away from its centre, so moving the pattern or changing
    // the size can alter what this pixel hits.
    EXPECT_GT(at(blue, 40, 60).b, at(blue, 40, 60).r);
}

// Clear corners and a solid centre stand for roundness here. The corners outside the disc are
// alike in all avatars yet count in the share, so the discs themselves must differ by more than a
// quarter.
TEST(AvatarPainter, TheSixPicturesArePairwiseDifferentAndRound) {
    std::vector<engine::Sprite> avatars;
    for (int index = 0; index < AVATAR_COUNT; ++index) {
        avatars.push_back(paintAvatar(index, 160));
        EXPECT_EQ(at(avatars.back(), 0, 0).a, 0) << index;
        EXPECT_EQ(centreOf(avatars.back()).a, 255) << index;
    }
    for (std::size_t i = 0; i < avatars.size(); ++i) {
        for (std::size_t j = i + 1; j < avatars.size(); ++j) {
            EXPECT_GT(differingShare(avatars[i], avatars[j]), 0.25) << i << " and " << j;
        }
    }
}

TEST(CardArt, FaceIsWhitePaperAndTheMarksAreWhiteForTinting) {
    // Looks a piece up by id and paints just that one. An unknown id is recorded as a failure, and
    // a 1 by 1 sprite is returned so that the checks after it still have a pixel to read.
    const auto paint = [](const std::string& id) {
        for (const ArtPiece& piece : everyPiece()) {
            if (piece.mId == id) {
                return piece.paint();
            }
        }
        ADD_FAILURE() << id << " is not catalogued";
        return engine::Sprite::filled(1, 1, 0, 0, 0);
    };
    const engine::Sprite face = paint("card_base");
    EXPECT_GT(centreOf(face).r, 240);
    EXPECT_EQ(centreOf(face).a, 255);
    EXPECT_EQ(at(face, 0, 0).a, 0);
    const engine::Sprite tint = paint("card_tint");
    // The tint lies over the card, so it must be strong enough to see and still let the face show
    // through.
    EXPECT_GT(centreOf(tint).a, 30);
    EXPECT_LT(centreOf(tint).a, 160);
    for (const char* id : {"group_bar", "group_begin", "timer_ring"}) {
        SCOPED_TRACE(id);
        const engine::Sprite mark = paint(id);
        // Find the most opaque pixel: it is white (or a light grey shade of it).
        Pixel brightest{0, 0, 0, 0};
        for (int y = 0; y < mark.mHeight; ++y) {
            for (int x = 0; x < mark.mWidth; ++x) {
                const Pixel pixel = at(mark, x, y);
                // Opacity decides first and red breaks ties: among pixels with alpha 255, one with
                // red 240 replaces one with red 200. Soft edges therefore cannot win over the
                // solid part.
                if (pixel.a > brightest.a || (pixel.a == brightest.a && pixel.r > brightest.r)) {
                    brightest = pixel;
                }
            }
        }
        EXPECT_EQ(brightest.a, 255);
        EXPECT_GT(brightest.r, 230);
        // Equal channels mean the mark has no hue of its own to mix with the colour it is given.
        EXPECT_EQ(brightest.r, brightest.g);
        EXPECT_EQ(brightest.g, brightest.b);
    }
    // The timer ring is a ring: nothing in its middle.
    EXPECT_EQ(centreOf(paint("timer_ring")).a, 0);
}

TEST(FeltPainter, IsOpaqueGreenAndTheSameEveryTime) {
    const engine::Sprite felt = paintCloth(tableFeltStyle(), 320, 180);
    // Uses the sprite's own opacity test, which covers the whole cloth, where the pixel checks
    // below look at single points.
    EXPECT_TRUE(felt.isOpaque());
    const Pixel middle = centreOf(felt);
    EXPECT_GT(middle.g, middle.r + 40);
    EXPECT_GT(middle.g, middle.b + 20);
    // Lighter in the middle than in the corner.
    EXPECT_GT(middle.g, at(felt, 0, 0).g + 20);
    // Compares all bytes with a second painting, so any unseeded randomness in the weave would
    // fail here.
    EXPECT_EQ(felt.mPixels, paintCloth(tableFeltStyle(), 320, 180).mPixels);
    const engine::Sprite title = paintCloth(titleGroundStyle(), 320, 180);
    EXPECT_GT(centreOf(title).b, centreOf(title).g);
}

TEST(GroupPalette, TheFiveColoursAreFarApartAndStandOutOnTheFelt) {
    const GroupPalette palette;
    const engine::Color colours[] = {palette.mPureSequence, palette.mImpureSequence, palette.mSet, palette.mJokerMeld,
                                     palette.mNoMeld};
    // Straight-line distance in RGB. The channel differences are computed as int before they
    // become double, so a smaller value minus a larger one turns negative and does not wrap. (255,
    // 0, 0) and (155, 0, 0) are exactly 100 apart, which is just too close.
    const auto distance = [](engine::Color a, engine::Color b) {
        const double r = a.r - b.r;
        const double g = a.g - b.g;
        const double b2 = a.b - b.b;
        return std::sqrt(r * r + g * g + b2 * b2);
    };
    // The middle pixel of a small cloth stands for the felt as a whole; colours are not compared
    // with its darker corners.
    const engine::Sprite felt = paintCloth(tableFeltStyle(), 64, 36);
    const Pixel middle = centreOf(felt);
    const engine::Color feltColour{static_cast<std::uint8_t>(middle.r), static_cast<std::uint8_t>(middle.g),
                                   static_cast<std::uint8_t>(middle.b), 255};
    // The count must match the colours array above; a sixth palette colour has to be added to
    // both.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(colours[i].a, 255);
        EXPECT_GT(distance(colours[i], feltColour), 100.0) << i;
        for (std::size_t j = i + 1; j < 5; ++j) {
            EXPECT_GT(distance(colours[i], colours[j]), 100.0) << i << " and " << j;
        }
    }
}

} // namespace
} // namespace velmora::scenes::art
