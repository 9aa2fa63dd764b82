// A look at the art for people: writes a contact sheet of every sprite on the felt and
// the game table a few seconds into a game (headless, software renderer) as PNGs.
//   art_preview OUTPUT_FOLDER [WIDTH HEIGHT]
#include "engine/App.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/SpriteLibrary.h"
#include "engine/sdl/OffscreenCanvas.h"
#include "cards/Deck.h"
#include "scenes/CardTemplate.h"
#include "scenes/GameScene4P.h"
#include "scenes/TitleScene.h"
#include "table/CardView.h"
#include "table/TableCardFactory.h"
#include "scenes/art/GameArt.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace velmora;

// Every sprite at its painted size, in rows on the felt.
void buildContactSheet(engine::App& app) {
    // Coordinates have their origin at the middle of the 1920 by 1080 sheet, with y pointing up.
    // Starting at x = -940 and y = 520 leaves a margin of 20 at the left and top.
    engine::SceneObject& root = app.createObject("Sheet");
    root.setSize({1920.0f, 1080.0f});
    root.addComponent<engine::Image>("table_felt");
    float x = -940.0f;
    float y = 520.0f;
    float rowHeight = 0.0f;
    std::vector<scenes::art::ArtPiece> pieces = scenes::art::cardArt();
    for (auto&& more : {scenes::art::tableArt(), scenes::art::titleArt(), scenes::art::pictureArt()}) {
        pieces.insert(pieces.end(), more.begin(), more.end());
    }
    for (const auto& piece : pieces) {
        // These are left out of the sheet; table_felt is already there as the root's background.
        if (piece.mId == "table_felt" || piece.mId == "title_bg" || piece.mId == "dim" || piece.mId == "result_bg") {
            continue;
        }
        float width = static_cast<float>(piece.mWidth);
        float height = static_cast<float>(piece.mHeight);
        // Some pieces are shown at another width than they were painted at, so that their
        // stretching can be seen. Heights stay as painted.
        if (piece.mId == "group_bar") {
            width = 235.0f;
        } else if (piece.mId == "button" || piece.mId == "dialog_panel" || piece.mId == "name_bg" ||
                   piece.mId == "chips_bg" || piece.mId == "toast_bg") {
            width *= 2.0f;
        }
        // Starts a new row when the piece would cross the right margin. The drop is the tallest
        // piece of the finished row plus a gap of 14, so the height must be reset here or one tall
        // row would space out all those after it. With x = 800, a piece 165 wide ends at 965 and
        // wraps.
        if (x + width > 940.0f) {
            x = -940.0f;
            y -= rowHeight + 14.0f;
            rowHeight = 0.0f;
        }
        engine::SceneObject& picture = root.createChild(piece.mId);
        picture.addComponent<engine::Image>(piece.mId);
        picture.setSize({width, height});
        // x and y track the top left corner of the next piece, while the position is that of the
        // picture's centre, hence the half sizes. A 100 by 60 piece at the start lands at (-890,
        // 490).
        picture.setLocalPosition({x + width * 0.5f, y - height * 0.5f, 0.0f});
        x += width + 14.0f;
        rowHeight = std::max(rowHeight, height);
    }
}

// A row of real cards (template and face painting) for each suit, court cards and jokers.
void buildCardSheet(engine::App& app) {
    engine::SceneObject& root = app.createObject("Cards");
    root.setSize({1920.0f, 1080.0f});
    root.addComponent<engine::Image>("table_felt");
    // The factory is given the template builder and the object the cards belong under, so the deck
    // below makes its cards inside this sheet.
    TableCardFactory factory([](engine::SceneObject& parent) -> engine::SceneObject& { return scenes::buildCard(parent); },
                             engine::ObjectHandle(root));
    Deck deck(factory);
    const char* faces[] = {"a", "5", "10", "j", "q", "k"};
    const char* suits[] = {"h", "d", "s", "c"};
    float y = 400.0f;
    for (const char* suit : suits) {
        float x = -820.0f;
        for (const char* face : faces) {
            Card* card = deck.getEmptyCard();
            // The value text is face, suit and a trailing number, separated by commas, for example
            // "10,h, 0".
            deck.setCardValues(*card, std::string(face) + "," + suit + ", 0");
            engine::SceneObject& object = *objectOf(card);
            object.setActive(true);
            object.setLocalPosition({x, y, 0.0f});
            x += 190.0f;
        }
        y -= 240.0f;
    }
    // The suits fill six columns from x = -820 to 130 in steps of 190. The two jokers continue the
    // top row at 380 and 570.
    for (int joker = 0; joker < 2; ++joker) {
        Card* card = deck.getEmptyCard();
        deck.setCardValues(*card, "0,0, 0");
        engine::SceneObject& object = *objectOf(card);
        object.setActive(true);
        object.setLocalPosition({380.0f + 190.0f * static_cast<float>(joker), 400.0f, 0.0f});
        // The second joker also gets the group marks and the tint switched on, so both looks stand
        // side by side. The parent groupColor is activated as well as its child groupBegin.
        if (joker == 1) {
            object.find("cardFace/groupColor")->setActive(true);
            object.find("cardFace/groupColor/groupBegin")->setActive(true);
            object.find("cardFace/colorTint")->setActive(true);
        }
    }
    // The last two cards sit under the jokers, in line with the second suit row (400 - 240 = 160).
    // This one has its joker icon switched on by hand.
    Card* wild = deck.getEmptyCard();
    deck.setCardValues(*wild, "7,s, 1");
    engine::SceneObject& object = *objectOf(wild);
    object.setActive(true);
    object.setLocalPosition({380.0f, 160.0f, 0.0f});
    object.find("cardFace/jokerIcon")->setActive(true);
    Card* back = deck.getEmptyCard();
    deck.setCardValues(*back, "7,s, 1");
    objectOf(back)->setActive(true);
    objectOf(back)->setLocalPosition({570.0f, 160.0f, 0.0f});
    // Turned over by hand: the face is hidden, the back shown, and the second back's sprite is
    // named directly.
    objectOf(back)->find("cardFace")->setActive(false);
    engine::SceneObject* backPicture = objectOf(back)->find("cardBack");
    backPicture->setActive(true);
    backPicture->getComponent<engine::Image>()->mSprite = "CardBack02";
}

// Returns 1 on failure and 0 on success, so that main can add the results up.
int save(engine::App& app, const std::filesystem::path& file, int width, int height) {
    if (auto failed = engine::saveScreenshot(app, file, width, height)) {
        std::fprintf(stderr, "%s\n", failed->c_str());
        return 1;
    }
    std::printf("%s\n", file.c_str());
    return 0;
}

// A fresh app with the game's art, `build` run in it, `frames` frames stepped, then drawn.
int render(const std::filesystem::path& folder, const char* file, int width, int height, int frames,
           const std::function<void(engine::App&)>& build) {
    engine::App app("art-preview");
    app.log().setEnabled(false);
    // A fixed seed keeps the random choices from changing between runs, so two previews can be
    // compared.
    app.random().seed(5);
    app.setDataFolder(folder / "art-preview-data");
    scenes::art::registerGameArt(app);
    build(app);
    for (int frame = 0; frame < frames; ++frame) {
        app.step();
    }
    return save(app, folder / file, width, height);
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
    // The size is taken only when both numbers are given; with a width alone the default 1280 by
    // 720 is used.
    const int width = argc > 3 ? std::stoi(argv[2]) : 1280;
    const int height = argc > 3 ? std::stoi(argv[3]) : 720;
    int failures = render(folder, "art-sheet.png", width, height, 1, buildContactSheet);
    failures += render(folder, "art-cards.png", width, height, 1, buildCardSheet);
    // 480 steps let the game get under way before the picture is taken. The sheets above need one
    // step, since nothing in them has to play out.
    failures += render(folder, "art-table.png", width, height, 60 * 8, [](engine::App& app) {
        scenes::registerGameScene4P(app);
        app.loadScene(scenes::GAME_SCENE);
    });
    failures += render(folder, "art-title.png", width, height, 30, [](engine::App& app) {
        scenes::registerTitleScene(app);
        app.loadScene(scenes::TITLE_SCENE);
    });
    // The exit code is the number of pictures that could not be saved: 0 when all four were
    // written, 4 when none was.
    return failures;
}
