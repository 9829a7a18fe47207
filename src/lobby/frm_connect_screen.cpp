#include "lobby/frm_connect_screen.h"

#include "app/game.h"
#include "lobby/frm_connect.h"
#include "net/chat_log_view.h"
#include "ui/button_hover_reset.h"
#include "ui/chat_column.h"
#include "ui/colours.h"
#include "ui/help_buttons.h"
#include "ui/label_button.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

FrmConnectScreen::FrmConnectScreen(Game& game, FrmConnect& model, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_game(game)
    , m_model(&model)
    , m_txtOutput(new ChatLogView(this))
    , m_txtSend(new QLineEdit(this))
    , m_lblRole(new QLabel(this))
    , m_lblAddresses(new QLabel(this))
    , m_continue(new LabelButton(QStringLiteral("start"), LabelButtonKind::Full, this))
    , m_cancel(new LabelButton(QStringLiteral("cancel"), LabelButtonKind::Full, this))
    , m_back(new LabelButton(QStringLiteral("back"), LabelButtonKind::Full, this))
    , m_lblWaiting(new QLabel(this))
    , m_lblProof(new QLabel(this))
    , m_lblInternet(new QLabel(this))
    , m_copyAddress(new LabelButton(QStringLiteral("copy address"), LabelButtonKind::Full, this))
{
    setWindowTitle(FrmConnect::kCaption);
    colours::applyLook(*this);
    resize(420, 320);
    // Chat is read, not admired: a plain face, framed in the game's blue.
    setStyleSheet(colours::textFieldStyle());
    m_txtSend->setMaxLength(int(FrmConnect::kMaxChatInput));
    m_txtOutput->setFont(colours::textFont());
    m_txtSend->setFont(colours::textFont());
    m_lblRole->setFont(colours::gameFont(10, true));
    m_lblWaiting->setFont(colours::gameFont(10));
    m_lblWaiting->setWordWrap(true);
    m_lblWaiting->setObjectName(QStringLiteral("lblWaiting"));
    m_lblProof->setFont(colours::gameFont(10));
    m_lblProof->setWordWrap(true);
    m_lblProof->setObjectName(QStringLiteral("lblProof"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setToolTip(QStringLiteral("Stop waiting and go back to the setup screen (Escape)"));
    m_back->setObjectName(QStringLiteral("cmdBack"));
    m_back->setToolTip(QStringLiteral("Leave the lobby and go back to the setup screen (Escape)"));
    m_lblAddresses->setFont(colours::textFont());
    m_lblAddresses->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblAddresses->setObjectName(QStringLiteral("lblAddresses"));
    m_lblInternet->setFont(colours::textFont());
    m_lblInternet->setWordWrap(true);
    m_lblInternet->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblInternet->setObjectName(QStringLiteral("lblInternet"));
    m_copyAddress->setObjectName(QStringLiteral("cmdCopyAddress"));
    m_copyAddress->setToolTip(QStringLiteral("Copy the address for players on the internet, to send it to a friend"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->addWidget(m_lblRole, 0, 0);
    // Start and cancel share the corner: cancel while waiting, back and start once the link is up.
    auto* corner = new QHBoxLayout;
    corner->setSpacing(12);
    corner->addWidget(helpAndSettingsButtons(m_game, this));
    corner->addWidget(m_back);
    corner->addWidget(m_continue);
    corner->addWidget(m_cancel);
    grid->addLayout(corner, 0, 1, Qt::AlignRight);
    // Rows under the role belong to the waiting: what is happening, where to be found.
    grid->addWidget(m_lblWaiting, 1, 0, 1, 2);
    grid->addWidget(m_lblAddresses, 2, 0, 1, 2);
    grid->addWidget(m_lblInternet, 3, 0, 1, 2);
    grid->addWidget(m_copyAddress, 4, 0, Qt::AlignLeft);
    // Once linked: whether the peer can prove its cards (said only when it cannot).
    grid->addWidget(m_lblProof, 1, 0, 1, 2);
    grid->addWidget(m_txtOutput, 5, 0, 1, 2);
    grid->addWidget(m_txtSend, 6, 0, 1, 2);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(0, 1);
    auto* reset = new ButtonHoverReset(*this);
    reset->addBackground(*m_txtOutput);

    connectChatLine(*m_txtSend, model);
    connect(&model, &FrmConnect::txtSendCleared, m_txtSend, [this] {
        if (m_model)
            m_txtSend->setText(m_model->txtSend());
    });
    connect(m_continue, &LabelButton::clicked, &model, &FrmConnect::cmdcontinue_Click);
    connect(m_cancel, &LabelButton::clicked, &model, &FrmConnect::cmdCancel_Click);
    connect(m_back, &LabelButton::clicked, &model, &FrmConnect::cmdBack_Click);
    connect(m_copyAddress, &LabelButton::clicked, this, [this] {
        if (m_model && !m_model->copyableAddress().isEmpty())
            QGuiApplication::clipboard()->setText(m_model->copyableAddress());
    });
    connect(&model, &FrmConnect::changed, this, &FrmConnectScreen::refresh);
    m_txtOutput->setLog(&model.chatLog());
    refresh();
}

void FrmConnectScreen::refresh()
{
    if (!m_model)
        return;
    m_lblRole->setText(m_model->lblRole());
    const QStringList addresses = m_model->hostAddresses();
    m_lblAddresses->setVisible(!addresses.isEmpty());
    m_lblAddresses->setText(QStringLiteral("Another player can join you at:\n  ") + addresses.join(QStringLiteral("\n  ")));
    // Every line shows; the chat log gives way.
    m_lblAddresses->setMinimumHeight(m_lblAddresses->sizeHint().height());
    const QStringList internet = m_model->internetLines();
    m_lblInternet->setVisible(!internet.isEmpty());
    m_lblInternet->setText(internet.join(u'\n'));
    fitInternetLine();
    showbutton(*m_copyAddress, !m_model->copyableAddress().isEmpty());
    m_txtOutput->setEnabled(m_model->chatEnabled());
    m_txtSend->setEnabled(m_model->chatEnabled());
    if (!m_txtSend->hasFocus() || !m_model->chatEnabled())
        m_txtSend->setText(m_model->txtSend());
    showbutton(*m_continue, m_model->continueVisible());
    showbutton(*m_cancel, m_model->cancelVisible());
    showbutton(*m_back, m_model->backVisible());
    m_lblWaiting->setText(m_model->waitingText());
    m_lblWaiting->setVisible(!m_model->waitingText().isEmpty());
    m_lblProof->setText(m_model->proofNote());
    m_lblProof->setVisible(!m_model->proofNote().isEmpty());
}

void FrmConnectScreen::fitInternetLine()
{
    // A wrapped line asks for no height of its own: every line of it shows, the chat log gives way.
    // Measured from the text alone: the label's own height for a width grows with its minimum height,
    // so asking it would make every redraw taller than the last.
    const int width = m_lblInternet->width() > 0 ? m_lblInternet->width() : contentsRect().width();
    const QRect text = m_lblInternet->fontMetrics().boundingRect(
        QRect(0, 0, qMax(1, width), QWIDGETSIZE_MAX), Qt::TextWordWrap, m_lblInternet->text());
    const int needed = m_lblInternet->isVisibleTo(this) ? text.height() + 4 : 0;
    if (m_lblInternet->minimumHeight() != needed)
        m_lblInternet->setMinimumHeight(needed);
}

void FrmConnectScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitInternetLine();
}

void FrmConnectScreen::keyPressEvent(QKeyEvent* event)
{
    // Escape gives up waiting, as the cancel button does, and once linked goes back, as back does.
    if (event->key() == Qt::Key_Escape && m_model) {
        m_model->escape();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmConnectScreen::closeEvent(QCloseEvent* event)
{
    event->accept();
    m_game.endProgram();
}
