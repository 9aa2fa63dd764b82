// Speed of the rules on hands dealt from shuffled shoes (seeded): the meld finder on 13- and
// 14-card hands, the computer's declaration check, the points of a declared hand, and one
// computer decision (take the open card or not, then what to discard).
#include "cards/Deck.h"
#include "rules/ComputerPolicy.h"
#include "rules/HandScoring.h"
#include "rules/Rummy.h"
#include "rules/ShowRules.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace velmora {
namespace {

constexpr std::size_t DEALS = 512;

// One deal: a 13-card hand, the card drawn next (the open card), the 14-card hand after
// taking it, the groups the finder makes of the 13 cards, and the table's joker card.
struct Deal {
    PlainCardFactory mFactory;
    JokerContext mJokers;
    CardList mHand;
    Card* mOpenCard = nullptr;
    CardList mFullHand;
    MeldList mGroups;
};

std::vector<std::unique_ptr<Deal>> makeDeals() {
    std::mt19937 random(2024);
    const UniformIntSource source = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high - 1)(random);
    };
    std::vector<std::unique_ptr<Deal>> deals;
    for (std::size_t index = 0; index < DEALS; ++index) {
        auto deal = std::make_unique<Deal>();
        Deck deck(deal->mFactory);
        deck.createDeck();
        deck.updateDeck(Deck::shuffleIndices(deck.mDeck, source));
        for (int card = 0; card < 13; ++card) {
            deal->mHand.push_back(deck.getCard());
        }
        deal->mOpenCard = deck.getCard();
        Card* jokerCard = deck.getCard();
        turnUpJokerCard(*jokerCard);
        deal->mJokers.mJokerCard = jokerCard;
        deal->mFullHand = deal->mHand;
        deal->mFullHand.push_back(deal->mOpenCard);
        CardList leftovers = deal->mHand;
        deal->mGroups = Rummy(deal->mJokers).getMelds(leftovers);
        if (!leftovers.empty()) {
            deal->mGroups.push_back(Meld(leftovers));
        }
        deals.push_back(std::move(deal));
    }
    return deals;
}

const std::vector<std::unique_ptr<Deal>>& deals() {
    static const std::vector<std::unique_ptr<Deal>> made = makeDeals();
    return made;
}

void getMeldsOf(benchmark::State& state, bool fullHand) {
    std::size_t next = 0;
    for (auto _ : state) {
        const Deal& deal = *deals()[next++ % DEALS];
        const Rummy rummy(deal.mJokers);
        CardList cards = fullHand ? deal.mFullHand : deal.mHand;
        MeldList melds = rummy.getMelds(cards);
        benchmark::DoNotOptimize(melds);
        benchmark::DoNotOptimize(cards);
    }
}

void BM_GetMelds13(benchmark::State& state) {
    getMeldsOf(state, false);
}

void BM_GetMelds14(benchmark::State& state) {
    getMeldsOf(state, true);
}

void BM_IsShowCorrect14(benchmark::State& state) {
    std::size_t next = 0;
    for (auto _ : state) {
        const Deal& deal = *deals()[next++ % DEALS];
        const ShowRules rules(deal.mJokers);
        CardList cards = deal.mFullHand;
        benchmark::DoNotOptimize(rules.isShowCorrect(cards));
    }
}

void BM_GetLosingPoints(benchmark::State& state) {
    std::size_t next = 0;
    for (auto _ : state) {
        const Deal& deal = *deals()[next++ % DEALS];
        const HandScoring scoring(deal.mJokers);
        benchmark::DoNotOptimize(scoring.getLosingPoints(deal.mGroups));
    }
}

void BM_ComputerDecision(benchmark::State& state) {
    std::size_t next = 0;
    for (auto _ : state) {
        const Deal& deal = *deals()[next++ % DEALS];
        const ComputerPolicy policy(deal.mJokers);
        benchmark::DoNotOptimize(policy.isDiscardCardUseful(deal.mHand, deal.mOpenCard));
        benchmark::DoNotOptimize(policy.chooseDiscardCard(deal.mFullHand));
    }
}

BENCHMARK(BM_GetMelds13);
BENCHMARK(BM_GetMelds14);
BENCHMARK(BM_IsShowCorrect14);
BENCHMARK(BM_GetLosingPoints);
BENCHMARK(BM_ComputerDecision);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
