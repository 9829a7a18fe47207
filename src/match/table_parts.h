#pragma once

#include "cards/card_face_widget.h"

#include <QWidget>

class Graphics;

// One card place on the table: a faint outline while empty, the card once there is one.
// A hand slot that cannot be played now is drawn half sunk into the table.
class CardPlace : public CardFaceWidget {
    Q_OBJECT

public:
    explicit CardPlace(const Graphics& graphics, QWidget* parent = nullptr);

    void setOutlined(bool outlined);
    void setScale(qreal scale) override;
    // The hand card the player has picked: framed.
    void setSelected(bool selected);
    bool selected() const { return m_selected; }

Q_SIGNALS:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_outlined = false;
    bool m_selected = false;
};

// A turn indicator: a filled circle while it shows, a faint ring otherwise.
class TurnLamp : public QWidget {
    Q_OBJECT

public:
    explicit TurnLamp(QWidget* parent = nullptr);

    void setLit(bool lit);
    bool lit() const { return m_lit; }
    void setScale(qreal scale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_lit = false;
};

// The three set-win markers of one side, lit in order.
class WinMarkers : public QWidget {
    Q_OBJECT

public:
    explicit WinMarkers(const Graphics& graphics, QWidget* parent = nullptr);

    void setLit(int count);
    int lit() const { return m_lit; }
    void setScale(qreal scale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Graphics& m_graphics;
    int m_lit = 0;
    qreal m_scale = 1.0;
};

// The sign toggle under a flip card in the hand.
class FlipToggle : public QWidget {
    Q_OBJECT

public:
    explicit FlipToggle(const Graphics& graphics, QWidget* parent = nullptr);
    void setScale(qreal scale);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const Graphics& m_graphics;
    bool m_hover = false;
    qreal m_scale = 1.0;
};

// The frame round one side's nine places; bright while that side has the turn.
class RowFrame : public QWidget {
    Q_OBJECT

public:
    explicit RowFrame(QWidget* parent = nullptr);

    void setActive(bool active);
    bool active() const { return m_active; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_active = false;
};
