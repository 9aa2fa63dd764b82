// Shared by the ui tests: a stand-in table that writes down what the widgets ask of it.
#pragma once

#include "cards/Card.h"
#include "engine/App.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "ui/TableLink.h"

#include <map>
#include <string>
#include <vector>

namespace velmora::testing {

// Stands in for the table behind TableLink. Requests are only written to mCalls as text, in the
// order they arrive; queries leave no entry and answer from public fields that a test sets
// beforehand. No request changes those fields, so a test that needs a new state after
// startNextGame has to set it itself.
class FakeTable : public engine::Component, public TableLink {
public:
    engine::SceneObject* dialogBackground() override { return mDialogBG.get(); }
    void quitApp() override { mCalls.push_back("quitApp"); }
    void onHideInfoDialog() override { mCalls.push_back("onHideInfoDialog"); }
    // The balance is part of the entry: 4920 is recorded as "saveLocalChips 4920".
    void saveLocalChips(std::int64_t balance) override {
        mCalls.push_back("saveLocalChips " + std::to_string(balance));
    }
    void resetUIForNextGame() override { mCalls.push_back("resetUIForNextGame"); }
    void startNextGame() override { mCalls.push_back("startNextGame"); }
    void startRematch() override { mCalls.push_back("startRematch"); }
    bool isMasterClient() const override { return mMaster; }
    void showAds() override { mCalls.push_back("showAds"); }
    void hideAds() override { mCalls.push_back("hideAds"); }
    // Looks the card up by address, not by value: an equal copy, like a card that was never
    // entered, gives null.
    engine::SceneObject* cardObject(const Card& card) override {
        auto found = mCardObjects.find(&card);
        return found != mCardObjects.end() ? found->second.get() : nullptr;
    }
    void turnFaceUp(engine::SceneObject& cardObject) override {
        mCalls.push_back("turnFaceUp " + cardObject.name());
    }
    void settleCard(const Card& card) override {
        mCalls.push_back("settleCard " + card.toString());
    }
    const Card* jokerCard() const override { return mJoker; }

    engine::ObjectHandle mDialogBG;
    bool mMaster = true;
    // Not owned, so the card must outlive its use here; null until a test sets it.
    const Card* mJoker = nullptr;
    std::map<const Card*, engine::ObjectHandle> mCardObjects;
    // Never cleared here, so entries from set-up steps stay in front of later ones.
    std::vector<std::string> mCalls;
};

} // namespace velmora::testing
