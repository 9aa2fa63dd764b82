// velmora-sim: plays offline games headless in virtual time (1/60 s frames, as fast as
// the CPU allows) and prints one JSON line per game and a summary line; with --online,
// many clients play at tables of a running room service.
#include "OnlineSimRunner.h"
#include "SimRunner.h"

#include <CLI/CLI.hpp>

#include <iostream>

// Collects the whole command line into local variables and two option sets, then hands one set to
// a runner whose result becomes the exit status. Both modes' flags are registered on one parser,
// so an online flag given without --online is accepted and has no effect. Checks on single values
// run inside the parse; the fault texts are parsed afterwards, and only for an online run.
int main(int argc, char** argv) {
    velmora::sim::SimOptions options;
    CLI::App cli{"Plays offline games of Velmora against the computer, headless."};
    // A plain number for the parser to fill; it reaches the optional mSeed only if the flag was
    // given.
    std::uint64_t seed = 0;
    std::string local = "bot";
    std::string trace;
    std::string dataDir;
    cli.add_option("--players", options.mPlayers, "seats at the table (2, 3 or 4)")
        ->check(CLI::Range(2, 4));
    cli.add_option("--games", options.mGames, "games to play, one after another")
        ->check(CLI::Range(1, 1000000));
    auto* seedOption = cli.add_option("--seed", seed, "seed of the shoe and the computer delays");
    cli.add_option("--local", local, "how the local seat plays: bot or timeout")
        ->check(CLI::IsMember({"bot", "timeout"}));
    cli.add_option("--trace", trace, "write a trace of every game to this file (JSON lines)");
    cli.add_option("--data-dir", dataDir, "the folder of the player's data (preferences)");
    // Doubles as the mode switch: while it stays empty, the run is offline.
    std::string online;
    velmora::sim::OnlineSimOptions onlineOptions;
    std::string traceDir;
    cli.add_option("--online", online, "play online at the room service ws://HOST:PORT/v1");
    cli.add_option("--clients", onlineOptions.mClients, "online: clients in this process, each its own app")
        ->check(CLI::Range(1, 100000));
    cli.add_option("--speed", onlineOptions.mSpeed, "online: virtual seconds per real second")
        ->check(CLI::Range(0.01, 10000.0));
    cli.add_option("--threads", onlineOptions.mThreads,
                   "online: threads stepping the clients (0: one per hardware thread)")
        ->check(CLI::Range(0, 1024));
    cli.add_option("--trace-dir", traceDir, "online: write each client's trace to DIR/client-K.jsonl");
    // Vectors, so that a run can carry several faults of one kind; the texts stay raw until the
    // mode is known.
    std::vector<std::string> drops;
    std::vector<std::string> pauses;
    std::vector<std::string> quits;
    std::vector<std::string> cuts;
    cli.add_option("--drop", drops, "online: K@SECONDS, client K's connection closes abruptly then");
    cli.add_option("--pause", pauses, "online: K@SECONDS+DURATION, client K's app in the background");
    cli.add_option("--quit", quits, "online: K@SECONDS, client K's person presses quit then");
    cli.add_option("--cut", cuts,
                   "online: K@SECONDS+DURATION, client K's network is cut then; it rejoins once restored");
    cli.add_option("--pass-through", onlineOptions.mPassThrough,
                   "online: N plain clients join random rooms and leave before the table is seated")
        ->check(CLI::Range(0, 1000));
    cli.add_flag("--friends", onlineOptions.mFriends,
                 "online: friends meet at private tables by code in groups of --players and play on by rematch");
    cli.add_flag("--log", onlineOptions.mLog, "online: keep each client's log on, written to standard error");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Asking for --help also arrives here as a ParseError; exit prints the help or the error
        // and returns the matching status.
        return cli.exit(error);
    }
    // Counting the flag keeps --seed 0 apart from no seed: the first stores 0, the second leaves
    // mSeed empty and the offline run's random source unseeded.
    if (seedOption->count() > 0) {
        options.mSeed = seed;
    }
    if (!online.empty()) {
        onlineOptions.mAddress = online;
        onlineOptions.mPlayers = options.mPlayers;
        onlineOptions.mGames = options.mGames;
        onlineOptions.mSeed = options.mSeed;
        onlineOptions.mTraceDir = traceDir;
        // Ties each flag's texts to its kind and its error wording, so one loop serves all four;
        // the pointers refer to the vectors above, which outlive it.
        struct FaultFlag {
            const std::vector<std::string>* texts;
            const char* form;
            velmora::sim::FaultKind kind;
        };
        using velmora::sim::FaultKind;
        // Faults are appended flag by flag, not by time: --quit 1@5 --drop 2@9 puts the drop
        // first.
        for (const FaultFlag& flag : {FaultFlag{&drops, "--drop wants K@SECONDS", FaultKind::Drop},
                                      FaultFlag{&pauses, "--pause wants K@SECONDS+DURATION", FaultKind::Pause},
                                      FaultFlag{&quits, "--quit wants K@SECONDS", FaultKind::Quit},
                                      FaultFlag{&cuts, "--cut wants K@SECONDS+DURATION", FaultKind::Cut}}) {
            for (const std::string& text : *flag.texts) {
                const auto fault = velmora::sim::parseClientFault(text, flag.kind);
                // The first malformed text ends the program with status 2 before the online run
                // starts.
                if (!fault) {
                    std::cerr << "velmora-sim: " << flag.form << ", not " << text << '\n';
                    return 2;
                }
                onlineOptions.mFaults.push_back(*fault);
            }
        }
        return velmora::sim::runOnlineSimulation(onlineOptions, std::cout, std::cerr);
    }
    // The IsMember check leaves only two values, so anything but "bot" here is "timeout".
    options.mLocalBot = local == "bot";
    // Without --trace the path stays empty, which runSimulation takes as no trace.
    options.mTrace = trace;
    options.mDataDir = dataDir;
    return velmora::sim::runSimulation(options, std::cout, std::cerr);
}
