#pragma once

#include <QString>

// A card face as a model keeps it: a picture by name (see card_pictures.h) and the
// labels drawn over it. Plain data; the screen draws it.
struct CardPicture {
    QString name;
    bool visible = true;

    bool operator==(const CardPicture&) const = default;
};

struct CardLabel {
    QString caption;
    bool visible = true;

    bool operator==(const CardLabel&) const = default;
};

// Puts the card's picture in `location` and its signed value in `numberbox`
// ("p3" -> plus, "+3"; "f4" -> flip_plus, "±4"; "n10" -> normal, "10").
// The caption is cleared first. For text that is not a card (unknown letter, a
// remainder that is not a whole number) it returns false and leaves the picture as it
// was; the caller reports the error.
bool DrawCard(CardPicture& location, const QString& card, CardLabel& numberbox);

// Shows or hides the picture and both labels together; each is touched only when it differs.
void CardShow(CardPicture& location, CardLabel& numberbox, CardLabel& amount);
void Cardhide(CardPicture& location, CardLabel& numberbox, CardLabel& amount);
