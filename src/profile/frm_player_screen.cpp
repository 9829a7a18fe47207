#include "profile/frm_player_screen.h"

#include "app/game.h"
#include "net/network_games_view.h"
#include "profile/frm_player.h"
#include "ui/button_hover_reset.h"
#include "ui/colours.h"
#include "ui/label_button.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

constexpr int kMaxAddressLength = 253;
constexpr int kWidth = 364; // 5460 twips
constexpr int kHeight = 280; // 4200 twips
// Room for the list of games on the network while Join is chosen.
constexpr int kGamesHeight = 130;

void paintField(QLineEdit& field, const QColor& background)
{
    QPalette palette = field.palette();
    for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    field.setPalette(palette);
}

QLabel* label(const QString& text, QWidget* parent, qreal size = 10, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setFont(colours::gameFont(size, bold));
    return l;
}

} // namespace

FrmPlayerScreen::FrmPlayerScreen(Game& game, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
    , m_game(game)
    , m_model(game.player())
    , m_txtPlayerName(new QLineEdit(this))
    , m_txtIP(new QLineEdit(this))
    , m_optServer(new QRadioButton(QStringLiteral("Host"), this))
    , m_optJoin(new QRadioButton(QStringLiteral("Join"), this))
    , m_optComputer(new QRadioButton(QStringLiteral("Computer"), this))
    , m_lstGames(new NetworkGamesView(
          m_model.search(), [this](qsizetype row) { return m_model.gameAddress(row); }, this))
    , m_lblStats(label(QString(), this, 8))
    , m_continue(new LabelButton(QStringLiteral("continue"), LabelButtonKind::Full, this))
{
    setWindowTitle(FrmPlayer::kCaption);
    colours::applyLook(*this);

    // Typed text in a plain face; the option marks drawn in the game's blue.
    m_txtPlayerName->setFont(colours::textFont());
    m_txtIP->setFont(colours::textFont());
    paintField(*m_txtPlayerName, QColor(255, 255, 255));
    setStyleSheet(QStringLiteral("QRadioButton::indicator { width: 10px; height: 10px; border-radius: 6px;"
                                 " border: 1px solid rgb(0, 169, 251); }"
                                 "QRadioButton::indicator:checked { background: rgb(0, 169, 251); }"));

    auto* group = new QButtonGroup(this);
    group->addButton(m_optServer);
    group->addButton(m_optJoin);
    group->addButton(m_optComputer);
    m_optComputer->setObjectName(QStringLiteral("optComputer"));
    m_txtPlayerName->setMaxLength(int(FrmPlayer::kMaxPlayerName));
    m_txtIP->setMaxLength(kMaxAddressLength);
    m_txtIP->setPlaceholderText(QStringLiteral("host address"));
    auto* hint = label(QStringLiteral("Host must have started before other player tries to join!"), this, 8);
    hint->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(18, 14, 18, 14);
    grid->setVerticalSpacing(8);
    grid->addWidget(label(QStringLiteral("Configure Name and Connection"), this, 12, true), 0, 0, 1, 3, Qt::AlignHCenter);
    grid->addWidget(label(QStringLiteral("Player name:"), this), 1, 0);
    grid->addWidget(m_txtPlayerName, 1, 1, 1, 2);
    grid->addWidget(m_optServer, 2, 0);
    grid->addWidget(m_optComputer, 2, 1);
    grid->addWidget(m_optJoin, 3, 0);
    grid->addWidget(m_txtIP, 3, 1, 1, 2);
    grid->addWidget(m_lstGames, 4, 0, 1, 3);
    grid->addWidget(hint, 5, 0, 1, 3);
    grid->addWidget(m_lblStats, 6, 0, 1, 3);
    grid->addWidget(m_continue, 7, 1, 1, 1, Qt::AlignHCenter);
    grid->setColumnStretch(1, 1);
    new ButtonHoverReset(*this);

    connect(m_txtPlayerName, &QLineEdit::textEdited, &m_model, &FrmPlayer::setPlayerName);
    connect(m_txtIP, &QLineEdit::textEdited, &m_model, &FrmPlayer::setAddress);
    connect(m_optServer, &QRadioButton::clicked, &m_model, &FrmPlayer::optServer_Click);
    connect(m_optJoin, &QRadioButton::clicked, &m_model, &FrmPlayer::optJoin_Click);
    connect(m_optComputer, &QRadioButton::clicked, &m_model, &FrmPlayer::optComputer_Click);
    connect(m_continue, &LabelButton::clicked, &m_model, &FrmPlayer::cmdcontinue_Click);
    connect(m_lstGames, &NetworkGamesView::picked, &m_model, &FrmPlayer::pickGame);
    connect(&m_model, &FrmPlayer::changed, this, &FrmPlayerScreen::refresh);
    refresh();
    m_txtPlayerName->setFocus();
}

void FrmPlayerScreen::refresh()
{
    if (m_txtPlayerName->text() != m_model.playerName())
        m_txtPlayerName->setText(m_model.playerName());
    if (m_txtIP->text() != m_model.address())
        m_txtIP->setText(m_model.address());
    m_optServer->setChecked(m_model.role() == Role::Host && !m_model.practice());
    m_optComputer->setChecked(m_model.practice());
    m_optJoin->setChecked(m_model.role() == Role::Join);
    m_txtIP->setEnabled(m_model.addressEnabled());
    m_lstGames->setVisible(m_model.role() == Role::Join);
    setFixedSize(kWidth, m_model.role() == Role::Join ? kHeight + kGamesHeight : kHeight);
    paintField(*m_txtIP, m_model.addressEnabled() ? QColor(255, 255, 255) : QColor(128, 128, 128));
    m_lblStats->setText(m_model.stats());
    showbutton(*m_continue, m_model.continueVisible());
}

void FrmPlayerScreen::keyPressEvent(QKeyEvent* event)
{
    // Enter presses continue, as a dialog's default button does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_model.cmdcontinue_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmPlayerScreen::closeEvent(QCloseEvent* event)
{
    event->accept();
    m_game.endProgram();
}
