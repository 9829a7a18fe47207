#pragma once

#include "cards/card_face.h"

#include <QWidget>

class QPainter;

#include <optional>

class Graphics;

// One card face on a screen: the picture from the store, the number written in the
// middle, and optionally a count in the corner. Parts the model hides are not drawn.
class CardFaceWidget : public QWidget {
    Q_OBJECT

public:
    // The store must outlive the widget.
    explicit CardFaceWidget(const Graphics& graphics, QWidget* parent = nullptr);

    // Repaints only when something differs from what is shown.
    void setFace(const CardPicture& picture, const CardLabel& number);
    void setFace(const CardPicture& picture, const CardLabel& number, const CardLabel& amount);

    // The card's size as a multiple of its picture's; the window sets it as it grows.
    virtual void setScale(qreal scale);
    qreal scale() const { return m_scale; }

    // A card out of reach now (not playable, not affordable): drawn half sunk into the background.
    void setDimmed(bool dimmed);
    bool dimmed() const { return m_dimmed; }

    CardPicture picture() const { return m_picture; }
    CardLabel number() const { return m_number; }
    std::optional<CardLabel> amount() const { return m_amount; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A place without a card: a faint dashed outline, so rows keep their shape.
    static void paintEmptyOutline(QPainter& painter, const QRectF& card);
    // The veil over a dimmed card.
    void paintVeil(QPainter& painter, const QRectF& card) const;

private:
    void apply(const CardPicture& picture, const CardLabel& number, const std::optional<CardLabel>& amount);

    const Graphics& m_graphics;
    CardPicture m_picture;
    CardLabel m_number;
    std::optional<CardLabel> m_amount;
    bool m_dimmed = false;
    qreal m_scale = 1.0;
};
