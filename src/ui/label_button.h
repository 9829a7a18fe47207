#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

// How a label button answers the mouse:
//  Full        - press turns it red, release back to blue, hovering yellow;
//  HoverOnly   - yellow under the pointer, no colour for press and release;
//  CaptionOnly - no frame; hovering one turns its partners back to blue.
enum class LabelButtonKind { Full, HoverOnly, CaptionOnly };

// Every button of the game: a caption in a rectangular frame of the caption's
// colour, on a transparent background. It emits clicked() when released inside,
// and from the keyboard (focus with Tab, then Enter, Return or Space).
class LabelButton : public QWidget {
    Q_OBJECT

public:
    explicit LabelButton(
        const QString& caption, LabelButtonKind kind = LabelButtonKind::Full, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    LabelButtonKind kind() const { return m_kind; }

    QColor colour() const { return m_colour; }
    // Repaints only when the colour changes.
    void setColour(const QColor& colour);

    // Caption-only buttons that share one place on the form: hovering one resets the others.
    void addPartner(LabelButton& partner);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_caption;
    LabelButtonKind m_kind;
    QColor m_colour;
    bool m_pressedInside = false;
    QList<QPointer<LabelButton>> m_partners;
};

// The forms' own names for the two things done to a button.
void colourbutton(LabelButton& button, const QColor& colour);
void showbutton(LabelButton& button, bool visible);

// Joins caption-only buttons both ways.
void pairButtons(LabelButton& first, LabelButton& second);
