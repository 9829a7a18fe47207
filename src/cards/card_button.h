#pragma once

#include "cards/card_face_widget.h"

// A card face the player can click: the side-deck slots and the collection menu.
// Where the model shows no card it draws the empty place, faintly, so the rows and
// slots keep their shape. Clickable faces light up under the pointer and take the
// keyboard (Tab, then Enter or Space).
class CardButton : public CardFaceWidget {
    Q_OBJECT

public:
    explicit CardButton(const Graphics& graphics, QWidget* parent = nullptr);

    // Whether a click does anything now; an idle face takes neither clicks nor focus.
    void setClickable(bool clickable);
    bool clickable() const { return m_clickable; }
    // Marks the face the trade panel holds.
    void setSelected(bool selected);
    bool showsCard() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRect cardRect() const;
    void paintEmptyPlace(QPainter& painter) const;

    bool m_clickable = false;
    bool m_selected = false;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_keyboardFocus = false;
};
