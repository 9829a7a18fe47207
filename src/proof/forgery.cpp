/*
 * Builds the player's message for a detected forgery: one sentence naming what the opponent's game
 * did, followed by the statement that the match is theirs.
 */
#include "proof/forgery.h"

QString forgeryText(Forgery forgery)
{
    const QString what = [forgery] {
        switch (forgery) {
        case Forgery::Card:
            return QStringLiteral("Your opponent's game sent a card it did not draw.");
        case Forgery::HandCard:
            return QStringLiteral("Your opponent's game played a hand card it did not hold.");
        case Forgery::Starter:
            return QStringLiteral("Your opponent's game chose who starts instead of drawing it with yours.");
        case Forgery::Seal:
            return QStringLiteral("Your opponent's game changed a card it had sealed.");
        case Forgery::Order:
            return QStringLiteral("Your opponent's game sealed its cards out of order.");
        case Forgery::Reused:
            return QStringLiteral("Your opponent's game used the same secret twice.");
        }
        // A value outside the listed kinds gives an empty first sentence, leaving only " The match
        // is yours." with its leading space.
        return QString();
    }();
    return what + QStringLiteral(" The match is yours.");
}
