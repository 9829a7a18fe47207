/*
 * Builds the "How to play" text as titled sections of plain lines. Each section has its own
 * function that returns its lines, and sections() puts them together in the order they are shown.
 * Most figures in the text come from the rule constants through QString::arg, so the text follows
 * those values. The wager section ends on a line with a colon, and the shop's price lines from the
 * given price lists are appended after it. The computer's levels are read from the level table in
 * its own order.
 */
#include "match/how_to_play.h"

#include "cards/price_lists.h"
#include "computer/level.h"
#include "rules/rules.h"

#include <array>
#include <utility>

namespace how_to_play {

namespace {

// The multi-argument arg() takes strings only, so integers are turned into text first. That lets
// one call fill %1, %2 and %3 in a single pass.
QString n(int value) { return QString::number(value); }

QStringList setLines()
{
    using namespace rules;
    return {
        QStringLiteral("Each turn deals you a card of %1 to %2 from the main deck. Get as close to %3 as you can "
                       "without going over.")
            .arg(n(kMainDeckLow), n(kMainDeckHigh), n(kTwenty)),
        QStringLiteral("End your turn (E) to take another card next turn, or stand (S) to keep your total: "
                       "a player who stands gets no more cards."),
        QStringLiteral("Ending a turn above %1 loses the set. Reaching exactly %1 stands for you, and so does "
                       "a full row of %2 cards.")
            .arg(n(kTwenty), n(kPlaces)),
        QStringLiteral("Once both have stood the higher total wins the set; equal totals tie and the set is "
                       "played again."),
    };
}

QStringList matchLines()
{
    using namespace rules;
    return {
        QStringLiteral("The first to win %1 sets wins the match. A tied set counts for neither player.")
            .arg(n(kWinsToTakeMatch)),
        QStringLiteral("Before the match you chat in the lobby, agree a wager and choose your side deck."),
    };
}

QStringList cardLines()
{
    using namespace rules;
    return {
        QStringLiteral("Your side deck holds %1 cards; at the start of a match %2 of them are drawn at random "
                       "as your hand, for the whole match.")
            .arg(n(kSideDeckSlots), n(kHandSlots)),
        QStringLiteral("You may play one hand card each turn, worth %1 to %2: a plus card adds its value, a "
                       "minus card takes it away. Each hand card is played once.")
            .arg(n(kHandLow), n(kHandHigh)),
        QStringLiteral("A flip card counts either way: turn its sign with the small button below it (or "
                       "Shift and its number) before you play it."),
        QStringLiteral("A minus card played in the same turn can bring a total above %1 back and save the "
                       "set.")
            .arg(n(kTwenty)),
    };
}

// These lines are fixed text, including the 200 starting credits. The last line ends on a colon
// because sections() appends the price lines straight after it.
QStringList wagerLines()
{
    return {
        QStringLiteral("On the deck screen one player offers a stake in credits; the other accepts it or "
                       "offers another amount. Nobody can stake more credits than they have."),
        QStringLiteral("The winner of the match receives both stakes. A new player starts with 200 credits."),
        QStringLiteral("Against a game that cannot prove its cards only a match for 0 credits can be played, "
                       "unless Settings allow wagers with it."),
        QStringLiteral("The shop on the deck screen sells cards for your collection; a card sells back for half "
                       "its price. The prices by the card's value:"),
    };
}

} // namespace

QStringList priceLines(const PriceLists& prices)
{
    // The three kinds are listed in a fixed order, plus, then minus, then flip, and each gives one
    // line.
    const std::array<std::pair<QString, CardKind>, 3> kinds { {
        { QStringLiteral("plus cards"), CardKind::Plus },
        { QStringLiteral("minus cards"), CardKind::Minus },
        { QStringLiteral("flip cards"), CardKind::Flip },
    } };
    QStringList lines;
    for (const auto& [name, kind] : kinds) {
        QStringList each;
        // There is one entry for each hand value from kHandLow to kHandHigh inclusive. With values
        // 1 to 2, a line reads "plus cards: 1 for A, 2 for B credits", where A and B are the
        // prices.
        for (int value = rules::kHandLow; value <= rules::kHandHigh; ++value)
            each << QStringLiteral("%1 for %2").arg(value).arg(prices.price(kind, value));
        lines << QStringLiteral("%1: %2 credits").arg(name, each.join(QStringLiteral(", ")));
    }
    return lines;
}

// These lines are fixed text that describe the key bindings and do not read them.
QStringList keyLines()
{
    return {
        QStringLiteral("F1: this help, on every screen"),
        QStringLiteral("Enter: continue on the setup screen; confirm the side deck on the deck screen; on the table, type in the chat, and Enter again sends the line and gives the keys back"),
        QStringLiteral("Escape: in the table's chat, give the keys back; otherwise go back (lobby, deck screen) or, on the setup screen, leave the game"),
        QStringLiteral("1 to 4: play that hand card"),
        QStringLiteral("Shift+1 to Shift+4: turn the sign of that flip card"),
        QStringLiteral("E: end your turn"),
        QStringLiteral("S: stand"),
        QStringLiteral("Tab, then Enter or Space: press the button in focus"),
    };
}

QStringList levelLines()
{
    QStringList lines;
    for (const computer::Level level : computer::kLevels) {
        // The string_view need not end in a null, so its length is passed explicitly.
        const std::string_view line = computer::levelLine(level);
        lines << QString::fromLatin1(line.data(), qsizetype(line.size()));
    }
    return lines;
}

// The wager section joins wagerLines() and priceLines(), so the prices follow the shop line that
// introduces them.
QList<Section> sections(const PriceLists& prices)
{
    return {
        { QStringLiteral("A set"), setLines() },
        { QStringLiteral("A match"), matchLines() },
        { QStringLiteral("Hand cards and flip cards"), cardLines() },
        { QStringLiteral("The wager and the shop"), wagerLines() + priceLines(prices) },
        { QStringLiteral("Keys"), keyLines() },
        { QStringLiteral("The computer's levels (choose Computer on the setup screen)"), levelLines() },
    };
}

} // namespace how_to_play
