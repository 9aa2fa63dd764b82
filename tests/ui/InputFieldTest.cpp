// The one-line input field: what each content type takes, the character limit counted in
// characters, deleting whole characters, the change reports, and the keyboard focus.
#include "ui/InputField.h"

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "engine/headless/HeadlessBackend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using ::testing::ElementsAre;

struct FieldScene {
    explicit FieldScene(InputField::ContentType type, int limit) {
        engine::SceneObject& box = app.createObject("field");
        box.setSize({400.0f, 100.0f});
        label = &box.createChild("text").addComponent<engine::TextLabel>();
        placeholder = &box.createChild("placeholder");
        field = &box.addComponent<InputField>();
        field->mContentType = type;
        field->mCharacterLimit = limit;
        field->mTextComponent = label;
        field->mPlaceholder = *placeholder;
        field->mOnValueChanged = [this](const std::string& value) {
            changes.push_back(value);
        };
        app.step();
    }

    engine::App app;
    engine::TextLabel* label = nullptr;
    engine::SceneObject* placeholder = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> changes;
};

TEST(InputFieldTest, WhatEachContentTypeTakesUpToTheLimit) {
    struct Case {
        InputField::ContentType mType;
        int mLimit;
        const char* mTyped;
        const char* mText;
    };
    using Type = InputField::ContentType;
    const Case cases[] = {
        {Type::Digits, 4, "12345", "1234"},
        {Type::Digits, 4, "1a2-3 4", "1234"},
        {Type::Digits, 4,
         "\xd9\xa3"
         "7",
         "7"}, // a digit of another script is not one of ours
        {Type::Digits, 0, "0123456789", "0123456789"},
        {Type::Standard, 3, "h\xc3\xa9llo", "h\xc3\xa9l"}, // the limit counts characters, not bytes
        {Type::Standard, 0, "a\tb\nc\x7f", "abc"},
        {Type::Standard, 0, "x\xff\xc3y", "xy"}, // stray bytes are not characters
        {Type::Standard, 2, "\xf0\x9f\x83\x8f!?", "\xf0\x9f\x83\x8f!"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mTyped);
        FieldScene scene(test.mType, test.mLimit);
        scene.field->append(test.mTyped);
        EXPECT_EQ(scene.field->text(), test.mText);
        EXPECT_EQ(scene.label->mText, test.mText);
    }
}

TEST(InputFieldTest, ChangesAreReportedOnceAndDeletingTakesWholeCharacters) {
    FieldScene scene(InputField::ContentType::Standard, 0);
    EXPECT_TRUE(scene.placeholder->activeSelf());
    scene.field->append("a\xc3\xa9");
    EXPECT_FALSE(scene.placeholder->activeSelf());
    scene.field->append("\t"); // nothing taken, nothing changed
    scene.field->deleteLast();
    scene.field->deleteLast();
    scene.field->deleteLast(); // already empty
    EXPECT_TRUE(scene.placeholder->activeSelf());
    scene.field->setText("xy");
    scene.field->setText("xy");
    EXPECT_THAT(scene.changes, ElementsAre("a\xc3\xa9", "a", "", "xy"));
}

TEST(InputFieldTest, TheKeyboardReachesTheFieldOnlyWhileItHasTheFocus) {
    FieldScene scene(InputField::ContentType::Digits, 4);
    engine::HeadlessBackend& keyboard = *scene.app.headless();
    int submitted = 0;
    scene.field->mOnSubmit = [&] {
        ++submitted;
    };
    keyboard.textInput("12");
    scene.app.step();
    EXPECT_EQ(scene.field->text(), "");

    keyboard.tap({0.0f, 0.0f}); // a tap on the field takes the focus
    keyboard.textInput("12");
    keyboard.keyDown(engine::Key::Backspace);
    keyboard.textInput("9");
    keyboard.keyDown(engine::Key::Enter);
    scene.app.step();
    EXPECT_EQ(scene.field->text(), "19");
    EXPECT_EQ(submitted, 1);
    EXPECT_TRUE(scene.field->isFocused());

    scene.field->object().setActive(false); // a field out of view gives the focus up
    EXPECT_FALSE(scene.field->isFocused());
    scene.field->object().setActive(true);
    keyboard.textInput("5");
    scene.app.step();
    EXPECT_EQ(scene.field->text(), "19");
}

} // namespace
} // namespace velmora
