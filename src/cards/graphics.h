#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>

// The picture store: every picture of card_pictures.h drawn with QPainter at its
// logical size, sharp at the screen's device pixel ratio, drawn once per (name, ratio).
class Graphics {
public:
    // A null pixmap for a name the game does not have.
    QPixmap pixmap(const QString& name, qreal devicePixelRatio = 1.0) const;

private:
    mutable QHash<QString, QPixmap> m_cache;
};
