// Speed of the exact arranger, per hand, on fourteen-card hands: hands dealt from shuffled
// shoes (seeded) and the hands seats held right after drawing in games written by
// velmora-sim --trace. For the game hands it also counts how many the computer's check
// (isShowCorrect) declares and how many the arranger does.
//
//   arranger_bench [--hands N] [--repeats R] TRACE...
//
// One arranger serves every hand (as at a table), and the program counts the heap
// allocations made during the arranger's calls (it should make none). Each hand is arranged R times (default
// 5) and its time is the fastest of them; the figures are the median, 90th percentile and
// largest of those times over the hands.
#include "cards/CardFactory.h"
#include "cards/CardNotation.h"
#include "cards/Deck.h"
#include "rules/HandArranger.h"
#include "rules/ShowRules.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

// Every allocation of the program goes through here, so the arranger's can be counted.
namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
// The compiler cannot see that the new above takes its memory from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace velmora {
namespace {

// One hand with its own cards and joker card.
struct BenchHand {
    PlainCardFactory mFactory;
    Card mJokerCard;
    JokerContext mJokers;
    CardList mCards;
};

std::unique_ptr<BenchHand> makeHand(const std::vector<Card>& cards, const Card& jokerCard) {
    auto hand = std::make_unique<BenchHand>();
    hand->mJokerCard = jokerCard;
    hand->mJokers.mJokerCard = &hand->mJokerCard;
    for (const Card& card : cards) {
        Card* made = hand->mFactory.createCard();
        *made = card;
        hand->mCards.push_back(made);
    }
    return hand;
}

std::vector<std::unique_ptr<BenchHand>> shoeHands(std::size_t count) {
    std::mt19937 random(2026);
    std::vector<std::unique_ptr<BenchHand>> hands;
    PlainCardFactory factory;
    Deck deck(factory);
    for (std::size_t index = 0; index < count; ++index) {
        factory.clear();
        deck.createDeck();
        deck.updateDeck(Deck::shuffleIndices(deck.mDeck, [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high - 1)(random);
        }));
        std::vector<Card> cards;
        for (int dealt = 0; dealt < MAX_ARRANGED_CARDS; ++dealt) {
            cards.push_back(*deck.getCard());
        }
        Card jokerCard = *deck.getCard();
        turnUpJokerCard(jokerCard);
        hands.push_back(makeHand(cards, jokerCard));
    }
    return hands;
}

// Replays deals, draws and discards game by game (a game ends with its results); every
// seat's hand right after a draw is one hand.
// Lines that are not such events, or name no card, are skipped and counted.
class TraceHands {
public:
    bool read(const std::string& path, std::size_t wanted) {
        std::ifstream file(path);
        if (!file) {
            std::cerr << "arranger_bench: cannot read " << path << '\n';
            return false;
        }
        std::string line;
        while (mHands.size() < wanted && std::getline(file, line)) {
            take(line);
        }
        return true;
    }

    std::vector<std::unique_ptr<BenchHand>>& hands() { return mHands; }
    std::size_t skipped() const { return mSkipped; }

private:
    void take(const std::string& line) {
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_object() || !event.contains("ev") || !event["ev"].is_string()) {
            ++mSkipped;
            return;
        }
        const std::string name = event["ev"];
        if (name == "results") {
            mSeats.clear();
            return;
        }
        const bool carriesCard = name == "deal" || name == "draw" || name == "discard" ||
                                 name == "show" || name == "joker";
        if (!carriesCard) {
            return;
        }
        const std::optional<Card> card = cardOf(event);
        if (!card && name == "show") {
            return;  // a show written without its card takes nothing we can follow
        }
        if (!card) {
            ++mSkipped;
            return;
        }
        if (name == "joker") {
            mJokerCard = *card;
            turnUpJokerCard(mJokerCard);
            return;
        }
        if (!event.contains("seat") || !event["seat"].is_number_integer()) {
            ++mSkipped;
            return;
        }
        std::vector<Card>& seat = mSeats[event["seat"].get<int>()];
        if (name == "deal" || name == "draw") {
            seat.push_back(*card);
        } else {
            const auto held = std::find_if(seat.begin(), seat.end(), [&](const Card& other) {
                return toNotation(other) == toNotation(*card);
            });
            if (held != seat.end()) {
                seat.erase(held);
            }
        }
        if (name == "draw" && seat.size() == static_cast<std::size_t>(MAX_ARRANGED_CARDS)) {
            mHands.push_back(makeHand(seat, mJokerCard));
        }
    }

    static std::optional<Card> cardOf(const nlohmann::json& event) {
        if (!event.contains("card") || !event["card"].is_string()) {
            return std::nullopt;
        }
        return parseCardNotation(event["card"].get<std::string>()).card;
    }

    // Turned up after the deal, before the first draw of a game.
    Card mJokerCard;
    std::map<int, std::vector<Card>> mSeats;
    std::vector<std::unique_ptr<BenchHand>> mHands;
    std::size_t mSkipped = 0;
};

struct Figures {
    double mMedian = 0;
    double mPercentile90 = 0;
    double mLargest = 0;
    int mSeedDeclares = 0;
    int mArrangerDeclares = 0;
    int mOnlySeedDeclares = 0;  // should stay 0: the arranger declares whenever the seed does
    long mAllocations = 0;      // heap allocations during the arranger's calls
};

Figures measure(std::vector<std::unique_ptr<BenchHand>>& hands, int repeats) {
    Figures figures;
    std::vector<double> micros;
    // One arranger for every hand, as a table keeps one: its joker card is switched to
    // each hand's.
    JokerContext jokers;
    const auto arranger = std::make_unique<HandArranger>(jokers);
    for (const auto& hand : hands) {
        jokers.mJokerCard = hand->mJokers.mJokerCard;
        double fastest = 1e300;
        bool declares = false;
        for (int repeat = 0; repeat < repeats; ++repeat) {
            const long allocatedBefore = allocations.load(std::memory_order_relaxed);
            const auto start = std::chrono::steady_clock::now();
            const Arrangement answer = arranger->arrange(hand->mCards);
            const auto stop = std::chrono::steady_clock::now();
            figures.mAllocations += allocations.load(std::memory_order_relaxed) - allocatedBefore;
            fastest = std::min(fastest, std::chrono::duration<double, std::micro>(stop - start).count());
            declares = answer.mDeclare;
        }
        micros.push_back(fastest);
        const ShowRules rules(hand->mJokers);
        CardList cards = hand->mCards;
        const bool seedDeclares = rules.isShowCorrect(cards);
        figures.mSeedDeclares += seedDeclares ? 1 : 0;
        figures.mArrangerDeclares += declares ? 1 : 0;
        figures.mOnlySeedDeclares += seedDeclares && !declares ? 1 : 0;
    }
    if (micros.empty()) {
        return figures;
    }
    std::sort(micros.begin(), micros.end());
    figures.mMedian = micros[micros.size() / 2];
    figures.mPercentile90 = micros[micros.size() * 9 / 10];
    figures.mLargest = micros.back();
    return figures;
}

void print(const char* what, std::size_t count, const Figures& figures) {
    std::printf("%-22s hands %5zu  median %8.1f us  p90 %8.1f us  max %9.1f us  "
                "declared: seed %d, arranger %d, seed only %d  heap allocations %ld\n",
                what, count, figures.mMedian, figures.mPercentile90, figures.mLargest,
                figures.mSeedDeclares, figures.mArrangerDeclares, figures.mOnlySeedDeclares,
                figures.mAllocations);
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
    std::size_t wanted = 1000;
    int repeats = 5;
    std::vector<std::string> traces;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        const bool hasValue = index + 1 < argc;
        if ((argument == "--hands" || argument == "--repeats") && hasValue) {
            const std::string value = argv[++index];
            const bool digits = !value.empty() && value.size() < 8 &&
                                std::all_of(value.begin(), value.end(), ::isdigit);
            if (!digits || std::stoi(value) == 0) {
                std::cerr << "arranger_bench: " << argument << " takes a positive number\n";
                return 2;
            }
            if (argument == "--hands") {
                wanted = std::stoul(value);
            } else {
                repeats = std::stoi(value);
            }
        } else if (!argument.empty() && argument[0] == '-') {
            std::cerr << "usage: arranger_bench [--hands N] [--repeats R] TRACE...\n";
            return 2;
        } else {
            traces.push_back(argument);
        }
    }

    auto shoe = velmora::shoeHands(wanted);
    velmora::print("shuffled shoes", shoe.size(), velmora::measure(shoe, repeats));

    velmora::TraceHands game;
    for (const std::string& path : traces) {
        if (!game.read(path, wanted)) {
            return 2;
        }
    }
    if (!traces.empty()) {
        velmora::print("velmora-sim games", game.hands().size(),
                       velmora::measure(game.hands(), repeats));
        if (game.skipped() > 0) {
            std::printf("(%zu trace lines skipped)\n", game.skipped());
        }
    }
    return 0;
}
