/*
 * Shows a small frameless tool window of fixed size. From top to bottom it holds an optional
 * heading with its reason, a main line of text, an optional reason line, and one slot shared by a
 * hover-only button and the same caption as plain text. Subclasses pick what is seen through
 * present and presentHeading, and they implement pressed, which is reached by a click on the
 * button or by Return, Enter or Space. The height starts at kSize and grows for a heading or for a
 * strip added under the slot. Closing the window is refused.
 */
#include "match/result_screen.h"

#include "ui/button_hover_reset.h"
#include "ui/colours.h"
#include "ui/label_button.h"
#include "ui/peer_notice_strip.h"

#include <QCloseEvent>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// This is the base size. presentHeading and addStrip change only the height, and they always
// compute it from this value, never from the current height.
constexpr QSize kSize(380, 180);
}

ResultScreen::ResultScreen(const QString& buttonCaption, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_heading(new QLabel(this))
    , m_headingDetail(new QLabel(this))
    , m_text(new QLabel(this))
    , m_detail(new QLabel(this))
    , m_button(new LabelButton(buttonCaption, LabelButtonKind::HoverOnly, this))
    , m_plainCaption(new QLabel(this))
{
    colours::applyLook(*this);
    setFixedSize(kSize);
    setFocusPolicy(Qt::StrongFocus);
    m_heading->setObjectName(QStringLiteral("lblHeading"));
    m_heading->setFont(colours::gameFont(12, true));
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->hide();
    m_headingDetail->setObjectName(QStringLiteral("lblHeadingReason"));
    m_headingDetail->setFont(colours::textFont(11));
    m_headingDetail->setAlignment(Qt::AlignCenter);
    m_headingDetail->setWordWrap(true);
    m_headingDetail->hide();
    m_text->setFont(colours::gameFont(15, true));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_detail->setObjectName(QStringLiteral("lblReason"));
    m_detail->setFont(colours::textFont(11));
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setWordWrap(true);
    m_detail->hide();
    m_button->setFont(colours::gameFont(11));
    m_button->setToolTip(QStringLiteral("Enter"));
    m_plainCaption->setFont(colours::gameFont(11));
    m_plainCaption->setAlignment(Qt::AlignCenter);

    // The button and its plain caption share one place, so the text does not jump.
    auto* place = new QWidget(this);
    place->setFixedHeight(m_button->sizeHint().height() + 4);
    auto* stack = new QStackedLayout(place);
    // StackAll keeps both pages visible together, so each widget's own visibility decides what
    // shows. The default StackOne would show only the current page and ignore the caption's
    // visibility.
    stack->setStackingMode(QStackedLayout::StackAll);
    auto* buttonRow = new QWidget(place);
    auto* row = new QHBoxLayout(buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_button, 0, Qt::AlignCenter);
    stack->addWidget(buttonRow);
    m_plainCaption->setParent(place);
    stack->addWidget(m_plainCaption);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->addWidget(m_heading);
    column->addWidget(m_headingDetail);
    column->addWidget(m_text, 1);
    column->addWidget(m_detail);
    column->addWidget(place);
    auto* reset = new ButtonHoverReset(*this);
    for (QWidget* part : { static_cast<QWidget*>(m_heading), static_cast<QWidget*>(m_headingDetail),
             static_cast<QWidget*>(m_text), static_cast<QWidget*>(m_detail), place, buttonRow,
             static_cast<QWidget*>(m_plainCaption) })
        reset->addBackground(*part);

    // Both start hidden, and present decides which of them shows.
    m_button->hide();
    m_plainCaption->hide();
    connect(m_button, &LabelButton::clicked, this, &ResultScreen::pressed);
}

void ResultScreen::addStrip(PeerNoticeStrip* strip)
{
    layout()->addWidget(strip);
    const auto fit = [this, strip](bool shown) {
        // Suppose the strip's size hint is 30 high. While the strip shows, the screen is 380 by
        // 210; when it hides, the screen is back to 380 by 180. Either way the height is
        // recomputed from kSize, so a taller height set by presentHeading is replaced.
        setFixedSize(kSize.width(), kSize.height() + (shown ? strip->sizeHint().height() : 0));
    };
    connect(strip, &PeerNoticeStrip::shownChanged, this, fit);
    // This applies the size once for the strip's present state, because the connection only reacts
    // to later emissions of shownChanged.
    fit(!strip->isHidden());
}

void ResultScreen::present(
    const QString& text, const QString& caption, bool buttonVisible, bool captionVisible, const QString& detail)
{
    // Each label is compared before it is set, so a label whose text has not changed is not set
    // again on every call.
    if (m_detail->text() != detail)
        m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
    if (m_text->text() != text)
        m_text->setText(text);
    m_button->setCaption(caption);
    showbutton(*m_button, buttonVisible);
    if (m_plainCaption->text() != caption)
        m_plainCaption->setText(caption);
    // The plain caption shows only while the button is hidden, so the two never fill the shared
    // slot at once. For example, with buttonVisible false and captionVisible true, only the text
    // is seen.
    m_plainCaption->setVisible(captionVisible && !buttonVisible);
}

void ResultScreen::presentHeading(const QString& heading, const QString& detail, int height)
{
    m_heading->setText(heading);
    m_heading->setVisible(!heading.isEmpty());
    m_headingDetail->setText(detail);
    // The reason line needs a heading. A detail given with an empty heading stays hidden.
    m_headingDetail->setVisible(!heading.isEmpty() && !detail.isEmpty());
    // With a heading, the height is the larger of `height` and 180: a height of 150 gives 180, and
    // 240 gives 240. Without a heading, `height` is ignored and the screen returns to 180.
    setFixedSize(kSize.width(), heading.isEmpty() ? kSize.height() : std::max(height, kSize.height()));
}

void ResultScreen::paintEvent(QPaintEvent*)
{
    // The outline round the whole screen.
    QPainter painter(this);
    painter.setPen(QPen(colours::normal, 1));
    // The rectangle is shrunk by one pixel at the right and bottom so the 1-pixel pen stays inside
    // the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ResultScreen::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Auto-repeats are ignored, so holding the key down presses only once. A hidden button
        // cannot be pressed by key either.
        if (!event->isAutoRepeat() && !m_button->isHidden())
            pressed();
        // These keys are consumed even when nothing happens, so they never reach the base class.
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ResultScreen::closeEvent(QCloseEvent* event)
{
    // Only its button ends this screen.
    event->ignore();
}
