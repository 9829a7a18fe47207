#pragma once

#include <QWidget>

class LabelButton;
class PeerNoticeStrip;
class QLabel;

// A small borderless screen over the table: an outline, one line of text, and a hover-only
// button that comes after a delay (Enter or Space presses it too). Once pressed the button's
// caption may stay as plain text ("waiting...").
class ResultScreen : public QWidget {
    Q_OBJECT

public:
    ResultScreen(const QString& buttonCaption, QWidget* parent = nullptr);

    LabelButton& button() { return *m_button; }
    // A strip under the button (the notice of a peer that does not move); the screen grows by its
    // height while it shows.
    void addStrip(PeerNoticeStrip* strip);

protected:
    // What the screen shows: the text, the whole button, and the caption alone as plain text.
    // `detail`, under the text, says why (empty: no line).
    void present(const QString& text, const QString& caption, bool buttonVisible, bool captionVisible,
        const QString& detail = {});
    // Above the text: an earlier result and why (the deciding set's over the match's); the screen
    // grows to `height` for it. Empty: no heading.
    void presentHeading(const QString& heading, const QString& detail, int height);
    virtual void pressed() = 0;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_heading;
    QLabel* m_headingDetail;
    QLabel* m_text;
    QLabel* m_detail;
    LabelButton* m_button;
    QLabel* m_plainCaption;
};
