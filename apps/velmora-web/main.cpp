// velmora-web: the game in a web page (WebAssembly). The page's script starts it with the
// settings it read from the page's address, as key=value arguments; the browser then calls
// one frame per animation frame. The functions marked for the page are what its script and
// the browser tests call: the back button, where an object was drawn, frame figures.
#include "GameSettings.h"

#include "ads/AdHelper.h"
#include "engine/App.h"
#include "engine/SceneObject.h"
#include "engine/SceneTree.h"
#include "engine/web/WebBackend.h"
#include "engine/web/WebPlatform.h"
#include "scenes/GameScene4P.h"
#include "scenes/TitleScene.h"
#include "scenes/art/GameArt.h"

#include <emscripten/emscripten.h>
#include <fmt/format.h>

#include <charconv>
#include <memory>
#include <string>
#include <string_view>

namespace {

// The settings the page's address may give; anything else on the address is not read.
constexpr std::string_view PAGE_SETTINGS[] = {"rooms.address", "profiles.address",
                                              "probe.address", "log.verbose"};

// Where the page keeps the player's data: its files are entries of the browser's storage.
// (The build packs the fonts at the paths the desktop reads them from.)
constexpr const char* DATA_FOLDER = "/velmora";

struct PageProgram {
    std::unique_ptr<velmora::engine::App> mApp;
    velmora::engine::WebBackend* mBackend = nullptr;
    std::string mAnswer; // the last text handed to the page's script
    bool mFirstFrameShown = false;
};

// The page's one program: the browser's frame callback and the page's script reach it here.
PageProgram* running = nullptr;

EM_JS(void, announceFirstFrame, (), {
    Module.velmoraFirstFrame = performance.now();
    if (Module.onFirstFrame) {
        Module.onFirstFrame();
    }
});

void frame() {
    running->mApp->step();
    if (!running->mFirstFrameShown) {
        running->mFirstFrameShown = true;
        announceFirstFrame();
    }
}

// Applies one key=value argument of the page; a line in the log for anything else.
void applyPageSetting(velmora::engine::App& app, std::string_view argument) {
    const std::size_t equals = argument.find('=');
    const std::string_view key = argument.substr(0, equals);
    bool known = false;
    for (std::string_view allowed : PAGE_SETTINGS) {
        known = known || key == allowed;
    }
    if (equals == std::string_view::npos || !known) {
        app.log().warn("page: setting {} ignored", argument);
        return;
    }
    app.settings().set(std::string(key), std::string(argument.substr(equals + 1)));
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void velmora_back_key() {
    if (running != nullptr) {
        running->mBackend->backKey();
    }
}

// {"x":..,"y":..,"active":..} in CSS pixels of the canvas for the object at `path` of the
// scene ("CanvasMain/PlayButton"); "null" when there is none.
EMSCRIPTEN_KEEPALIVE const char* velmora_locate(const char* path) {
    if (running == nullptr) {
        return "null";
    }
    const velmora::engine::SceneObject* found = running->mApp->scene().find(path);
    if (found == nullptr) {
        running->mAnswer = "null";
    } else {
        const velmora::engine::Vector3 world = found->position();
        const velmora::engine::Vector2 css = running->mBackend->toCanvasCss({world.x, world.y});
        running->mAnswer = fmt::format(R"({{"x":{:.1f},"y":{:.1f},"active":{}}})", css.x, css.y,
                                       found->activeInHierarchy() ? "true" : "false");
    }
    return running->mAnswer.c_str();
}

EMSCRIPTEN_KEEPALIVE double velmora_draw_milliseconds() {
    return running != nullptr ? running->mBackend->lastDrawMilliseconds() : 0.0;
}

} // extern "C"

int main(int argc, char** argv) {
    auto backend = std::make_unique<velmora::engine::WebBackend>();
    auto* program = new PageProgram; // lives as long as the page
    program->mBackend = backend.get();
    program->mApp = std::make_unique<velmora::engine::App>("velmora", std::move(backend));
    velmora::engine::App& app = *program->mApp;
    app.setDataFolder(DATA_FOLDER);
    for (int index = 1; index < argc; ++index) {
        applyPageSetting(app, argv[index]);
    }
    velmora::app::addDefaultSettings(app.settings());
    program->mBackend->attach(app);
    velmora::engine::installWebPlatform(app);
    const velmora::scenes::art::ArtReport art = velmora::scenes::art::registerGameArt(app);
    for (const std::string& error : art.mErrors) {
        app.log().warn("art: {}", error);
    }
    velmora::scenes::registerTitleScene(app);
    velmora::scenes::registerGameScene4P(app);
    // Last: the ad manager turns the log off unless log.verbose keeps it.
    velmora::AdHelper::of(app).StartAdManager();
    app.loadScene(velmora::scenes::TITLE_SCENE);
    running = program;
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
