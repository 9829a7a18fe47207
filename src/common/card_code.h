#pragma once

#include <QString>

#include <optional>

// A card as the game writes it: one kind letter, then the value in plain decimal
// ("p3", "m1", "n10"). The letter is case-sensitive.
enum class CardKind {
    Main, // n: main-deck card, 1..10
    Plus, // p: plus card, 1..6
    Minus, // m: minus card, 1..6
    Flip, // f: flip card before its sign is chosen, 1..6
    FlipPlus, // g: flip card set to plus, 1..6
    FlipMinus, // h: flip card set to minus, 1..6
};

struct CardCode {
    CardKind kind = CardKind::Main;
    int value = 1;

    // Strict: the grammar (no sign, no blank, no leading zero) and the kind's value range.
    static std::optional<CardCode> parse(const QString& text);

    QString text() const;

    bool operator==(const CardCode&) const = default;
};

QChar kindLetter(CardKind kind);
// The kind a letter names; nothing for any other character, capitals included.
std::optional<CardKind> kindOf(QChar letter);
int maxValue(CardKind kind);

// Text that marks an empty side-deck slot; it is not a card code.
inline constexpr QLatin1String kEmptySlot("0");

// Checks for text from outside (files, the wire, typed input).
bool isMainDeckCard(const QString& text); // n1..n10
bool isSideDeckCard(const QString& text); // p, m or f 1..6
bool isSideDeckSlot(const QString& text); // a side-deck card or the empty slot "0"
bool isHandCard(const QString& text); // p, m, g or h 1..6: a played flip card carries its sign
bool isMainDeckCard(const CardCode& card);
bool isHandCard(const CardCode& card);

// What a card on the table adds to its side's total: minus cards and flip cards turned to minus
// count against it; text that is no card adds nothing.
int valueOnTable(const QString& text);
int valueOnTable(const CardCode& card);
