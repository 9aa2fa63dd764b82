/*
 * Turns the art catalogue into sprites and the synthesised sounds into clips, and hands both to
 * the app's libraries. The picture functions all pass through registerPieces, which paints on
 * several threads and then adds the results one by one on the calling thread. ArtReport collects
 * counts and refusals along the way, so one refused item does not stop the rest.
 */
#include "scenes/art/GameArt.h"

#include "engine/AudioClipLibrary.h"
#include "engine/SpriteLibrary.h"
#include "scenes/GameSceneLayout.h"
#include "scenes/art/CardSounds.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

namespace velmora::scenes::art {

namespace {

// Threads that paint at start, the caller's included.
constexpr unsigned kPaintThreads = 4;

void addSprite(engine::App& app, std::string id, engine::Sprite sprite, ArtReport& report) {
    if (auto refused = app.context<engine::SpriteLibrary>().add(std::move(id), std::move(sprite))) {
        // Log before the move below, which takes the text away.
        app.log().error("art: {}", *refused);
        report.mErrors.push_back(std::move(*refused));
        return;
    }
    ++report.mSprites;
}

// Painters are pure functions of their size, so the pieces are painted on a few threads
// at once (the two full-screen grounds take longest and run beside the rest); only the
// finished sprites go into the library, on the calling thread, in catalogue order.
std::vector<engine::Sprite> paintAll(const std::vector<ArtPiece>& pieces) {
    // Sized in full before any thread starts, so each piece has its own slot and the threads need
    // no lock.
    std::vector<engine::Sprite> sprites(pieces.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic counter gives each index to one thread, so a thread that finishes early
        // simply takes the next piece.
        for (std::size_t at = next++; at < pieces.size(); at = next++) {
            sprites[at] = pieces[at].paint();
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1, hence
    // no helpers. Eight cores give three helpers plus the caller.
    const unsigned helpers = std::clamp(std::thread::hardware_concurrency(), 1u, kPaintThreads) - 1;
    std::vector<std::thread> threads;
    // No more threads than pieces: two pieces start at most one helper, and an empty list starts
    // none.
    for (unsigned i = 0; i < helpers && i + 1 < pieces.size(); ++i) {
        threads.emplace_back(work);
    }
    work();
    // The helpers use this function's locals by reference, so they must end before it returns.
    for (std::thread& thread : threads) {
        thread.join();
    }
    return sprites;
}

ArtReport registerPieces(engine::App& app, const std::vector<ArtPiece>& pieces) {
    ArtReport report;
    std::vector<engine::Sprite> sprites = paintAll(pieces);
    for (std::size_t at = 0; at < pieces.size(); ++at) {
        addSprite(app, pieces[at].mId, std::move(sprites[at]), report);
    }
    return report;
}

void addClip(engine::App& app, const char* id, engine::AudioClip clip, ArtReport& report) {
    if (auto refused = app.context<engine::AudioClipLibrary>().add(id, std::move(clip))) {
        app.log().error("art: {}", *refused);
        report.mErrors.push_back(std::move(*refused));
        return;
    }
    ++report.mClips;
}

} // namespace

ArtReport& ArtReport::operator+=(const ArtReport& other) {
    mSprites += other.mSprites;
    mClips += other.mClips;
    mErrors.insert(mErrors.end(), other.mErrors.begin(), other.mErrors.end());
    return *this;
}

ArtReport registerCardArt(engine::App& app) { return registerPieces(app, cardArt()); }

ArtReport registerTableArt(engine::App& app) { return registerPieces(app, tableArt()); }

ArtReport registerTitleArt(engine::App& app) { return registerPieces(app, titleArt()); }

ArtReport registerPictureArt(engine::App& app) { return registerPieces(app, pictureArt()); }

ArtReport registerCardSounds(engine::App& app) {
    ArtReport report;
    addClip(app, layout::CLIP_DEAL, synthesiseDealSound(), report);
    addClip(app, layout::CLIP_DRAW, synthesiseDrawSound(), report);
    addClip(app, layout::CLIP_DROP, synthesiseDropSound(), report);
    return report;
}

ArtReport registerGameArt(engine::App& app) {
    std::vector<ArtPiece> pieces = cardArt();
    // Gathering everything into one list lets the threads work through all groups without waiting
    // at the end of each.
    for (auto&& more : {tableArt(), titleArt(), pictureArt()}) {
        pieces.insert(pieces.end(), more.begin(), more.end());
    }
    ArtReport report = registerPieces(app, pieces);
    report += registerCardSounds(app);
    return report;
}

} // namespace velmora::scenes::art
