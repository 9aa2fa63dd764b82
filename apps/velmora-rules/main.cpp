// velmora-rules: the rules engine on the command line, for people checking a hand and for
// tests. Prints one line of JSON; bad input gets a one-line reason on standard error and
// exit status 2.
#include "HandInput.h"
#include "RulesCommands.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using velmora::rulescli::HandInput;
using velmora::rulescli::Json;

// Exit status of every refusal that goes through fail().
constexpr int BAD_INPUT = 2;

// These names must match the subcommands registered in main: one that is registered but not listed
// here is refused before the parser sees it.
constexpr std::array<std::string_view, 6> COMMANDS = {"melds", "sort", "classify", "show", "ai",
                                                      "best"};

constexpr const char* FOOTER = R"(Every command takes --joker CARD, the table's joker card, then the cards;
ai also takes --open CARD, the open card of the discard pile. show takes groups
separated by / (show --joker 7c Ah 2h 3h / 5s 5d 5c / ...).

Cards: rank A 2 3 4 5 6 7 8 9 10 J Q K and suit c d s h, or PJ for a printed
joker; the deck after a colon (Ah:0, 10s:1, PJ:1). The deck may be left out
(deck 0); letters are case-insensitive. Output always carries the deck.
The joker card makes every card of its rank wild; PJ as joker card makes the Twos
wild. Printed jokers are always jokers.

Each command prints one line of JSON:
  melds     {"melds":[["Ah:0","Kh:0","Qh:0"],...],"leftover":[...]}
  sort      {"cards":[...]}
  classify  {"state":"PURE_SEQ"}
  show      {"valid":true,"points":0}
  ai        {"take":false,"discard":"Kc:0","declare":false}
  best      {"declare":true,"close":"7h:1","groups":[[...],...],"points":0}
            (14 cards: "close" for a show, else "discard"; 13 cards: neither)
Bad input prints a one-line reason on standard error and exits with status 2.)";

// Returns the exit status, so a caller can report and leave in one statement. Line breaks in the
// reason, from a parser message or an argument, become spaces to keep it on one line.
int fail(const std::string& reason) {
    std::string line = "velmora-rules: " + reason;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::cerr << line << '\n';
    return BAD_INPUT;
}

// One instance is bound to all the subcommands, which works because exactly one of them is parsed
// in a run. What the command line does not give stays empty.
struct Arguments {
    std::string joker;
    std::string open;
    std::vector<std::string> cards;
};

// The options store into arguments by reference, so it must live until parsing is over. The joker
// is required but the cards are not: a command without cards goes on with an empty list.
CLI::App* addCommand(CLI::App& app, const char* name, const char* description,
                     const char* cardsHelp, Arguments& arguments) {
    CLI::App* command = app.add_subcommand(name, description);
    command->add_option("--joker", arguments.joker, "the table's joker card (required)")
        ->required();
    command->add_option("cards", arguments.cards, cardsHelp);
    return command;
}

}  // namespace

int main(int argc, char** argv) {
    // The first word is checked by hand so that a misspelt command gets a plain reason. Words
    // starting with '-' go on to the parser, which is how --help gets through; a run without
    // arguments is left to the parser as well.
    if (argc > 1 && argv[1][0] != '-' &&
        std::find(COMMANDS.begin(), COMMANDS.end(), std::string_view(argv[1])) == COMMANDS.end()) {
        return fail("unknown command '" + std::string(argv[1]) + "'");
    }

    CLI::App app{"Inspects the rules engine on a hand written in the card notation.",
                 "velmora-rules"};
    app.footer(FOOTER);
    // Exactly one command per run; the dispatch below relies on it.
    app.require_subcommand(1, 1);
    Arguments arguments;
    CLI::App* melds = addCommand(
        app, "melds", "the finder's melds of the cards, in the given order, and the leftovers",
        "the hand, at most 14 cards", arguments);
    CLI::App* sort =
        addCommand(app, "sort", "the hand arranged meld by meld", "the hand, at most 14 cards",
                   arguments);
    CLI::App* classify = addCommand(app, "classify", "the class (MeldState name) of one group",
                                    "the cards of the group", arguments);
    CLI::App* show = addCommand(app, "show",
                                "whether the groups make a valid declaration, and their losing "
                                "points",
                                "the groups in order, separated by /", arguments);
    CLI::App* ai = addCommand(app, "ai",
                              "the computer's choices: take the open card, what to discard, "
                              "whether to declare",
                              "the computer's hand, at most 14 cards", arguments);
    ai->add_option("--open", arguments.open, "the open card of the discard pile");
    CLI::App* best = addCommand(app, "best",
                                "the best declaration of the hand, searched over every grouping: "
                                "a show if there is one, else the fewest losing points",
                                "the hand, at most 14 cards", arguments);

    // Help requests arrive as exceptions that also derive from ParseError, so they must be caught
    // first. Otherwise asking for help would end as bad input with status 2 instead of printing
    // the text.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        return fail(error.what());
    }

    HandInput input;
    if (!input.readJokerCard(arguments.joker)) {
        return fail(input.error());
    }
    // Takes the address of the joker card inside input, so the card has to be read first and input
    // has to stay alive while jokers is in use.
    const velmora::JokerContext jokers(&input.jokerCard());

    Json answer;
    // Only show reads "/" as a separator. The other commands go through readHand, which refuses
    // it.
    if (show->parsed()) {
        const auto groups = input.readGroups(arguments.cards);
        if (!groups) {
            return fail(input.error());
        }
        answer = velmora::rulescli::judgeShow(*groups, jokers);
    } else {
        const auto hand = input.readHand(arguments.cards);
        if (!hand) {
            return fail(input.error());
        }
        if (melds->parsed()) {
            answer = velmora::rulescli::findMelds(*hand, jokers);
        } else if (sort->parsed()) {
            answer = velmora::rulescli::sortHand(*hand, jokers);
        } else if (classify->parsed()) {
            answer = velmora::rulescli::classifyGroup(*hand, jokers);
        } else if (best->parsed()) {
            answer = velmora::rulescli::arrangeBest(*hand, jokers);
        } else {
            // What remains is ai. A new command needs its own branch above this one, or it would
            // be answered as ai.
            velmora::Card* openCard = nullptr;
            if (!arguments.open.empty()) {
                // Read after the hand so that it is compared with it: a hand holding 7h:0 with
                // --open 7h is refused as given twice. It does not count towards the 14 cards of
                // the hand.
                openCard = input.readCard(arguments.open);
                if (openCard == nullptr) {
                    return fail("--open: " + input.error());
                }
            }
            answer = velmora::rulescli::decideTurn(*hand, openCard, jokers);
        }
    }
    // Without an indent argument dump() writes everything on one line, as the tests and the help
    // text expect.
    std::cout << answer.dump() << '\n';
    return 0;
}
