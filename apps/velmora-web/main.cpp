// velmora-web: the game in a web page (WebAssembly). The page's script starts it with the
// settings it read from the page's address, as key=value arguments (and --local-bot,
// --trace for tests); the browser then calls one frame per animation frame. The functions marked for the page are what its script and
// the browser tests call: the back button, where an object was drawn, frame figures.
#include "GameSettings.h"

#include "ads/AdHelper.h"
#include "engine/App.h"
#include "engine/SceneObject.h"
#include "engine/SceneTree.h"
#include "engine/TextLabel.h"
#include "engine/web/WebBackend.h"
#include "engine/web/WebPlatform.h"
#include "scenes/GameScene4P.h"
#include "scenes/TitleScene.h"
#include "scenes/art/GameArt.h"
#include "table/LocalBot.h"
#include "table/TableHooks.h"
#include "table/TraceAgreement.h"
#include "table/TraceWriter.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The settings the page's address may give, and the ad configuration (every "ads." key);
// anything else on the address is not read.
constexpr std::string_view PAGE_SETTINGS[] = {"rooms.address", "profiles.address",
                                              "probe.address", "log.verbose"};
constexpr std::string_view AD_SETTINGS = "ads.";

// Where the page keeps the player's data: its files are entries of the browser's storage.
// (The build packs the fonts at the paths the desktop reads them from.)
constexpr const char* DATA_FOLDER = "/velmora";

struct PageProgram {
    std::ostringstream mTraceText; // the tables' trace, with --trace
    std::unique_ptr<velmora::TraceWriter> mTrace;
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

// The object a test names: a path of names from any object of the scene down, where "#N"
// is the Nth child; an active match before an inactive one.
const velmora::engine::SceneObject* locate(std::string_view path) {
    std::vector<std::string_view> names;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        names.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    const auto follow = [&](const velmora::engine::SceneObject& first) {
        const velmora::engine::SceneObject* at = &first;
        for (std::size_t index = 1; index < names.size() && at != nullptr; ++index) {
            const std::string_view name = names[index];
            std::size_t child = 0;
            if (name.starts_with('#') &&
                std::from_chars(name.data() + 1, name.data() + name.size(), child).ec == std::errc()) {
                at = child < at->children().size() ? at->children()[child].get() : nullptr;
            } else {
                at = at->find(name);
            }
        }
        return at;
    };
    const velmora::engine::SceneObject* inactive = nullptr;
    std::vector<const velmora::engine::SceneObject*> open;
    for (const auto& root : running->mApp->scene().roots()) {
        open.push_back(root.get());
    }
    while (!open.empty()) {
        const velmora::engine::SceneObject* object = open.back();
        open.pop_back();
        if (object->name() == names.front()) {
            if (const velmora::engine::SceneObject* found = follow(*object)) {
                if (found->activeInHierarchy()) {
                    return found;
                }
                inactive = inactive != nullptr ? inactive : found;
            }
        }
        for (const auto& child : object->children()) {
            open.push_back(child.get());
        }
    }
    return inactive;
}

// The text of the object's label, or of the first label below it ("" without one).
std::string labelText(const velmora::engine::SceneObject& object) {
    std::vector<const velmora::engine::SceneObject*> open{&object};
    for (std::size_t at = 0; at < open.size(); ++at) {
        if (const auto* label = open[at]->getComponent<velmora::engine::TextLabel>()) {
            return label->mText;
        }
        for (const auto& child : open[at]->children()) {
            open.push_back(child.get());
        }
    }
    return {};
}

// A page cannot close itself: once the game quits, the frames stop and the page says so.
EM_JS(void, announceQuit, (), {
    if (Module.onQuit) {
        Module.onQuit();
    }
});

void frame() {
    if (running->mApp->hasQuit()) {
        emscripten_cancel_main_loop();
        announceQuit();
        return;
    }
    running->mApp->step();
    if (!running->mFirstFrameShown) {
        running->mFirstFrameShown = true;
        announceFirstFrame();
    }
}

// The objects that outlive scene loads: the hooks every table gets (the trace, with
// --trace) and, with --local-bot, the bot that plays the local seat (tests of online play).
void addProgramObjects(PageProgram& program, bool localBot, bool trace) {
    velmora::engine::App& app = *program.mApp;
    velmora::engine::SceneObject& object = app.createObject("Program");
    object.setSurvivesSceneLoad(true);
    auto& hooks = object.addComponent<velmora::TableHooks>();
    if (trace) {
        program.mTrace = std::make_unique<velmora::TraceWriter>(
            program.mTraceText, [&app] { return app.clock().time(); });
        hooks.mTrace = program.mTrace.get();
    }
    if (localBot) {
        object.addComponent<velmora::LocalBot>();
    }
}

// Seeds the app's random source (the shoe, the computer's waits) so a test gets the same
// deal every time; a line in the log when the text is not a number.
void seedRandom(velmora::engine::App& app, std::string_view text) {
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (error != std::errc() || end != text.data() + text.size()) {
        app.log().warn("page: seed {} is not a number; the game stays unseeded", text);
        return;
    }
    app.random().seed(seed);
}

// Applies one key=value argument of the page; a line in the log for anything else.
void applyPageSetting(velmora::engine::App& app, std::string_view argument) {
    const std::size_t equals = argument.find('=');
    const std::string_view key = argument.substr(0, equals);
    bool known = key.starts_with(AD_SETTINGS) && key.size() > AD_SETTINGS.size();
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

// {"x":..,"y":..,"active":..,"children":..,"names":[..],"text":..}: where, in CSS pixels of the canvas for the object
// `path` names (see locate); "null" when there is none.
EMSCRIPTEN_KEEPALIVE const char* velmora_locate(const char* path) {
    if (running == nullptr) {
        return "null";
    }
    const velmora::engine::SceneObject* found = locate(path);
    if (found == nullptr) {
        running->mAnswer = "null";
    } else {
        const velmora::engine::Vector3 world = found->position();
        const velmora::engine::Vector2 css = running->mBackend->toCanvasCss({world.x, world.y});
        nlohmann::json names = nlohmann::json::array();
        for (const auto& child : found->children()) {
            names.push_back(child->name());
        }
        nlohmann::json answer = {{"x", css.x},
                                 {"y", css.y},
                                 {"active", found->activeInHierarchy()},
                                 {"children", found->children().size()},
                                 {"names", std::move(names)},
                                 {"text", labelText(*found)}};
        running->mAnswer = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return running->mAnswer.c_str();
}

// The trace written so far (JSON lines; empty without --trace).
EMSCRIPTEN_KEEPALIVE const char* velmora_trace() {
    if (running == nullptr || !running->mTrace) {
        return "";
    }
    running->mTrace->flush();
    running->mAnswer = running->mTraceText.str();
    return running->mAnswer.c_str();
}

// What the clients of one online table must agree on (table/TraceAgreement.h), of a game's
// trace lines given as a JSON array: the same judge for the page's trace and a native one.
EMSCRIPTEN_KEEPALIVE const char* velmora_agreed_events(const char* traceLines) {
    if (running == nullptr) {
        return "[]";
    }
    const nlohmann::json lines = nlohmann::json::parse(traceLines, nullptr, false);
    if (!lines.is_array()) {
        return "[]";
    }
    running->mAnswer = nlohmann::json(velmora::agreedTraceEvents(lines.get<std::vector<nlohmann::json>>())).dump();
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
    bool localBot = false;
    bool trace = false;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--local-bot") {
            localBot = true;
        } else if (argument == "--trace") {
            trace = true;
        } else if (argument.starts_with("--seed=")) {
            seedRandom(app, argument.substr(std::string_view("--seed=").size()));
        } else {
            applyPageSetting(app, argument);
        }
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
    addProgramObjects(*program, localBot, trace);
    // Last: the ad manager turns the log off unless log.verbose keeps it.
    velmora::AdHelper::of(app).StartAdManager();
    app.loadScene(velmora::scenes::TITLE_SCENE);
    running = program;
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
