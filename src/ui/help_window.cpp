/*
 * Shows the how-to-play sections as HTML in a window that closes on its close button or on Escape
 * and deletes itself when closed. open and current go through one_window, and the text is built
 * from the game's prices whenever a window is constructed.
 */
#include "ui/help_window.h"
#include "ui/one_window.h"

#include "app/game.h"
#include "match/how_to_play.h"
#include "ui/colours.h"
#include "ui/label_button.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Each section becomes a blue heading with a bulleted list; titles and lines are escaped so that
// their text shows as written, not as markup.
QString html(const QList<how_to_play::Section>& sections)
{
    QString text;
    for (const how_to_play::Section& section : sections) {
        text += QStringLiteral("<h3 style=\"color: %1\">%2</h3><ul>")
                    .arg(colours::normal.name(), section.title.toHtmlEscaped());
        for (const QString& line : section.lines)
            text += QStringLiteral("<li>%1</li>").arg(line.toHtmlEscaped());
        text += QStringLiteral("</ul>");
    }
    return text;
}

} // namespace

HelpWindow* HelpWindow::current() { return one_window::current<HelpWindow>(); }

HelpWindow* HelpWindow::open(Game& game, QWidget* over) { return one_window::open<HelpWindow>(game, over); }

HelpWindow::HelpWindow(Game& game, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_text(new QTextBrowser(this))
{
    setObjectName(QString::fromLatin1(kObjectName));
    // Closing deletes the window, and with it the text browser it owns.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(how_to_play::kTitle);
    colours::applyLook(*this);
    m_text->setObjectName(QStringLiteral("helpText"));
    m_text->setFont(colours::textFont(10));
    // Light on the game's dark background, as the chat reads.
    m_text->setStyleSheet(colours::textFieldStyle({ QStringLiteral("QTextBrowser") })
        + QStringLiteral("QTextBrowser { background: %1; color: %2; }")
              .arg(colours::background.name(), QColor(225, 235, 245).name()));
    m_text->setHtml(html(how_to_play::sections(game.prices())));

    auto* close = new LabelButton(QStringLiteral("close"), LabelButtonKind::Full, this);
    connect(close, &LabelButton::clicked, this, &QWidget::close);
    // Escape closes the window just as the close button does.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->addWidget(m_text, 1);
    column->addWidget(close, 0, Qt::AlignHCenter);
    resize(560, 620);
}

// The shown text without its markup.
QString HelpWindow::plainText() const { return m_text->toPlainText(); }
