// A one-line text field: typed text while it holds the keyboard focus (a tap on it, or
// activate()), and text handed in by on-screen keys. What it takes is filtered by its
// content type and cut at its character limit; every change of the text is reported to
// mOnValueChanged, and Enter to mOnSubmit. The text shows in mTextComponent, the
// placeholder while the field is empty.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PointerHandlers.h"
#include "engine/TextLabel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

class InputField : public engine::Component,
                   public engine::TapHandler,
                   public engine::TextInputHandler {
public:
    enum class ContentType : std::uint8_t {
        Standard, // any printable character
        Digits,   // 0 to 9 only
    };

    ContentType mContentType = ContentType::Standard;
    int mCharacterLimit = 0; // characters (not bytes); 0 is no limit
    engine::Handle<engine::TextLabel> mTextComponent;
    engine::Handle<engine::SceneObject> mPlaceholder;
    std::function<void(const std::string&)> mOnValueChanged;
    std::function<void()> mOnSubmit;

    const std::string& text() const { return mText; }
    // Replaces the text (filtered and cut like typing).
    void setText(std::string_view value);
    // Adds what it takes of `typed` at the end.
    void append(std::string_view typed);
    // Removes the last character.
    void deleteLast();

    // Takes and gives up the keyboard focus.
    void activate();
    void deactivate();
    bool isFocused() const;

    bool takesHits() const override { return true; }
    void onTap(const engine::PointerEvent& event) override;
    void onTextInput(std::string_view text) override { append(text); }
    void onKeyDown(engine::Key key) override;

protected:
    void start() override { showText(); }
    void onDisable() override { deactivate(); }

private:
    // `text` with what the field takes of `typed` added.
    std::string withTyped(std::string text, std::string_view typed) const;
    void change(std::string next);
    void showText();

    std::string mText;
};

} // namespace velmora
