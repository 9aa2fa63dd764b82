/*
 * Edits UTF-8 text by whole characters and reports real changes. setText() and append() go through
 * withTyped(), which filters and cuts, while deleteLast() trims the end; all three finish in
 * change(), which stores the text, redraws it and then calls the handler. Focus is held by the
 * app's input, not by the field: activate() claims it and deactivate() gives it back.
 */
#include "ui/InputField.h"

#include "engine/App.h"
#include "engine/SceneObject.h"

namespace velmora {

namespace {

// The length of the UTF-8 character that starts at `at`; 0 when the bytes there are not one.
std::size_t characterLength(std::string_view text, std::size_t at) {
    // The lead byte gives the length: 0xC3 means two bytes. 0xC0 and 0xC1 could only start
    // overlong forms of ASCII, and leads above 0xF4 lie past the last Unicode character, so both
    // yield 0.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) {
        length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
    } else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    if (text.size() - at < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (char byte : text) {
        count += isContinuation(byte) ? 0 : 1;
    }
    return count;
}

bool accepts(InputField::ContentType type, std::string_view character) {
    if (type == InputField::ContentType::Digits) {
        return character.size() == 1 && character[0] >= '0' && character[0] <= '9';
    }
    // Control characters (line breaks, tabs, delete) have no place in a one-line field.
    return character.size() > 1 || (character[0] >= 0x20 && character[0] != 0x7F);
}

} // namespace

void InputField::setText(std::string_view value) {
    change(withTyped({}, value));
}

void InputField::append(std::string_view typed) {
    change(withTyped(mText, typed));
}

std::string InputField::withTyped(std::string text, std::string_view typed) const {
    std::size_t count = characterCount(text);
    const auto limit = static_cast<std::size_t>(mCharacterLimit);
    for (std::size_t at = 0; at < typed.size();) {
        // Checked before each character, so refused ones use up no room: with a limit of 4, "12"
        // and typed "3a45" give "1234". Text already held is never shortened here.
        if (mCharacterLimit > 0 && count >= limit) {
            break;
        }
        const std::size_t length = characterLength(typed, at);
        if (length == 0) {
            ++at; // a stray byte: not a character
            continue;
        }
        const std::string_view character = typed.substr(at, length);
        at += length;
        if (accepts(mContentType, character)) {
            text.append(character);
            ++count;
        }
    }
    return text;
}

void InputField::deleteLast() {
    if (mText.empty()) {
        return;
    }
    // Continuation bytes go first, then the lead: from "aé" (61 C3 A9) the loop drops A9 and the
    // last pop drops C3, leaving "a".
    std::string next = mText;
    while (!next.empty() && isContinuation(next.back())) {
        next.pop_back();
    }
    if (!next.empty()) {
        next.pop_back();
    }
    change(std::move(next));
}

void InputField::change(std::string next) {
    // Setting the text the field already has tells the handler nothing, so callers cannot count on
    // a report.
    if (next == mText) {
        return;
    }
    mText = std::move(next);
    showText();
    if (mOnValueChanged) {
        auto call = mOnValueChanged; // a copy, in case the handler rewires the field
        call(mText);
    }
}

void InputField::showText() {
    if (engine::TextLabel* label = mTextComponent.get()) {
        label->mText = mText;
    }
    if (engine::SceneObject* placeholder = mPlaceholder.get()) {
        placeholder->setActive(mText.empty());
    }
}

void InputField::activate() {
    app().input().setTextFocus(this);
}

void InputField::deactivate() {
    // Another field may hold the focus by now, and disabling this one must not take it away.
    if (isFocused()) {
        app().input().setTextFocus(nullptr);
    }
}

bool InputField::isFocused() const {
    return app().input().textFocus() == this;
}

void InputField::onTap(const engine::PointerEvent& event) {
    (void)event;
    activate();
}

void InputField::onKeyDown(engine::Key key) {
    switch (key) {
    case engine::Key::Backspace:
        deleteLast();
        break;
    case engine::Key::Enter:
        if (mOnSubmit) {
            auto call = mOnSubmit;
            call();
        }
        break;
    }
}

} // namespace velmora
