#!/usr/bin/env python3
"""Replays velmora traces on a table of its own and reports every broken rule.

The replay knows only the trace: 106 cards (two decks and a printed joker each), the
stock, the discard pile, the joker card, each seat's hand and the closed show card. Every
event moves cards between these places, and the replay checks after each one that the
card came from where the event says, that the turn order holds (ascending seats,
wrapping; one draw then one discard per turn), and that a declaration lists exactly the
cards the seat holds. Exit status 0 when every file is clean, 1 otherwise.

    check_trace.py TRACE.jsonl [TRACE.jsonl ...]
"""

import json
import sys

RANKS = ["A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"]
SUITS = ["c", "d", "s", "h"]
SHOE = [f"{rank}{suit}:{deck}" for deck in (0, 1) for suit in SUITS for rank in RANKS] + [
    "PJ:0",
    "PJ:1",
]
HAND_SIZE = 13


class Game:
    def __init__(self):
        self.place = {card: "stock" for card in SHOE}
        self.pile = []  # bottom first
        self.hands = {}
        self.turn = None
        self.drawn = False
        self.turns = 0
        self.dealing = True
        self.showing = False
        self.seats_seen = []
        self.finished = False

    def move(self, card, source, target):
        if card not in self.place:
            raise ValueError(f"unknown card {card}")
        if self.place[card] != source:
            raise ValueError(f"{card} is at {self.place[card]}, not at {source}")
        if source == "pile":
            if not self.pile or self.pile[-1] != card:
                raise ValueError(f"{card} is not the top of the discard pile {self.pile[-3:]}")
            self.pile.pop()
        elif source.startswith("seat"):
            self.hands[source].remove(card)
        self.place[card] = target
        if target == "pile":
            self.pile.append(card)
        elif target.startswith("seat"):
            self.hands.setdefault(target, []).append(card)

    def check_places(self):
        counted = len(self.pile) + sum(len(hand) for hand in self.hands.values())
        counted += sum(1 for where in self.place.values() if where in ("stock", "joker", "closed"))
        if counted != len(SHOE):
            raise ValueError(f"{counted} cards in their places, not {len(SHOE)}")
        for seat, hand in self.hands.items():
            for card in hand:
                if self.place[card] != seat:
                    raise ValueError(f"{card} listed in {seat} but placed at {self.place[card]}")


def next_seat(seat, seats):
    return seat % seats + 1


def check_event(game, event, seats):
    name = event["ev"]
    seat = event.get("seat")
    where = f"seat{seat}" if seat is not None else None
    if name == "deal":
        if not game.dealing:
            raise ValueError("a card dealt after the deal")
        game.move(event["card"], "stock", where)
        if seat not in game.seats_seen:
            game.seats_seen.append(seat)
    elif name == "open":
        game.move(event["card"], "stock", "pile")
    elif name == "joker":
        game.move(event["card"], "stock", "joker")
        game.dealing = False
        for hand_seat, hand in game.hands.items():
            if len(hand) != HAND_SIZE:
                raise ValueError(f"{hand_seat} was dealt {len(hand)} cards")
    elif name == "turn":
        if game.showing:
            raise ValueError("a turn given after a show")
        if game.turn is not None:
            if game.drawn:
                raise ValueError(f"the turn left seat {game.turn} after a draw without a discard")
            if seat != next_seat(game.turn, seats):
                raise ValueError(f"turn to seat {seat} after seat {game.turn}")
        elif seat != 1:
            raise ValueError(f"the first turn went to seat {seat}")
        game.turn = seat
        game.drawn = False
        game.turns += 1
    elif name == "draw":
        if seat != game.turn or game.drawn:
            raise ValueError(f"seat {seat} drew out of turn (turn {game.turn}, drawn {game.drawn})")
        game.move(event["card"], "stock" if event["from"] == "stock" else "pile", where)
        game.drawn = True
        if len(game.hands[where]) != HAND_SIZE + 1:
            raise ValueError(f"{where} holds {len(game.hands[where])} cards after drawing")
    elif name == "discard":
        if seat != game.turn or not game.drawn:
            raise ValueError(f"seat {seat} discarded out of turn (turn {game.turn}, drawn {game.drawn})")
        game.move(event["card"], where, "pile")
        game.drawn = False
        if len(game.hands[where]) != HAND_SIZE:
            raise ValueError(f"{where} holds {len(game.hands[where])} cards after discarding")
    elif name == "reshuffle":
        buried = game.pile[:-1]
        if len(buried) != event["cards"]:
            raise ValueError(f"reshuffle of {event['cards']} cards, the pile buries {len(buried)}")
        for card in buried:
            game.place[card] = "stock"
        game.pile = game.pile[-1:]
    elif name == "show":
        if seat != game.turn or not game.drawn:
            raise ValueError(f"seat {seat} showed without holding the turn and a drawn card")
        if event.get("card") is not None:
            game.move(event["card"], where, "closed")
        game.showing = True
    elif name == "declare":
        if not game.showing:
            raise ValueError(f"seat {seat} declared before any show")
        declared = sorted(card for meld in event["melds"] for card in meld)
        held = sorted(game.hands.get(where, []))
        if declared != held:
            raise ValueError(f"seat {seat} declared {declared} but holds {held}")
        if not 0 <= event["points"] <= 80:
            raise ValueError(f"seat {seat} loses {event['points']} points")
    game.check_places()


def check_file(path):
    problems = 0
    games = 0
    game = None
    seats = None
    with open(path, encoding="utf-8") as trace:
        for number, text in enumerate(trace, 1):
            event = json.loads(text)
            if event["ev"] == "deal" and (game is None or not game.dealing):
                if game is not None and not game.finished:
                    print(f"{path}:{number}: game {games} has no results")
                    problems += 1
                game = Game()
                games += 1
            if game is None:
                continue
            if event["ev"] == "joker":
                seats = len(game.seats_seen)
            if event["ev"] == "results":
                if not game.showing:
                    print(f"{path}:{number}: results without a show")
                    problems += 1
                game.finished = True
                continue
            try:
                check_event(game, event, seats)
            except ValueError as problem:
                print(f"{path}:{number}: game {games}: {problem}")
                problems += 1
                game = None  # the rest of this game cannot be replayed
    if game is not None and not game.finished:
        print(f"{path}: game {games} has no results")
        problems += 1
    return games, problems


def main(paths):
    if not paths:
        print(__doc__)
        return 2
    total_games = 0
    total_problems = 0
    for path in paths:
        games, problems = check_file(path)
        total_games += games
        total_problems += problems
    print(f"{total_games} games replayed, {total_problems} problems")
    return 0 if total_problems == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
