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

    CardPicture picture() const { return m_picture; }
    CardLabel number() const { return m_number; }
    std::optional<CardLabel> amount() const { return m_amount; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A place without a card: a faint dashed outline, so rows keep their shape.
    static void paintEmptyOutline(QPainter& painter, const QRectF& card);

private:
    void apply(const CardPicture& picture, const CardLabel& number, const std::optional<CardLabel>& amount);

    const Graphics& m_graphics;
    CardPicture m_picture;
    CardLabel m_number;
    std::optional<CardLabel> m_amount;
};
