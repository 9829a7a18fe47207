/*
 * Builds the setup window over the FrmPlayer model: it creates the fields, lays them out in a
 * fixed-size grid and forwards every edit, click and pick to the model. Each changed from the
 * model runs refresh, which redraws every widget from the model's state, so the widgets hold no
 * state of their own. Enter continues, while Escape or closing the window ends the program.
 */
#include "profile/frm_player_screen.h"

#include "app/game.h"
#include "match/how_to_play.h"
#include "net/network_games_view.h"
#include "profile/frm_player.h"
#include "ui/button_hover_reset.h"
#include "ui/colours.h"
#include "ui/help_buttons.h"
#include "ui/label_button.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Typed addresses stop at 253 characters.
constexpr int kMaxAddressLength = 253;

void paintField(QLineEdit& field, const QColor& background)
{
    QPalette palette = field.palette();
    // The colours go into every palette group, so a disabled field shows the given background
    // instead of the style's disabled look, and its text stays black.
    for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    field.setPalette(palette);
}

QLabel* label(const QString& text, QWidget* parent, qreal size = 10, bool bold = false)
{
    // The parent owns the label.
    auto* l = new QLabel(text, parent);
    l->setFont(colours::gameFont(size, bold));
    return l;
}

} // namespace

FrmPlayerScreen::FrmPlayerScreen(Game& game, QWidget* parent)
    // A fixed size (the layout's) and no maximise button: the form has nothing to spread out into.
    : QWidget(parent,
          Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
              | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_game(game)
    , m_model(game.player())
    , m_txtPlayerName(new QLineEdit(this))
    , m_txtIP(new QLineEdit(this))
    , m_optServer(new QRadioButton(QStringLiteral("Host"), this))
    , m_optJoin(new QRadioButton(QStringLiteral("Join"), this))
    , m_optComputer(new QRadioButton(QStringLiteral("Computer"), this))
    , m_cboLevel(new QComboBox(this))
    , m_lblHint(label(QString(), this, 10))
    , m_lblPrec(label(FrmPlayer::kHostHint, this, 10))
    , m_lblHosting(label(QString(), this, 10))
    , m_lstGames(new NetworkGamesView(
          m_model.search(), [this](qsizetype row) { return m_model.gameAddress(row); }, this))
    , m_lblStats(label(QString(), this, 10))
    , m_continue(new LabelButton(QStringLiteral("continue"), LabelButtonKind::Full, this))
{
    setWindowTitle(FrmPlayer::kCaption);
    colours::applyLook(*this);
    // The window takes the height its rows need (about 5460 x 4200 twips), so rows can be added.
    setMinimumWidth(380);

    setUpFields();
    layOut();
    connectInputs();
    // Connected before the first refresh, so the model's state is drawn now and after every later
    // change.
    connect(&m_model, &FrmPlayer::changed, this, &FrmPlayerScreen::refresh);
    refresh();
    m_txtPlayerName->setFocus();
}

// Fonts, bounds, names and the colours of the fields and option marks.
void FrmPlayerScreen::setUpFields()
{
    // Typed text in a plain face; the option marks drawn in the game's blue.
    m_txtPlayerName->setFont(colours::textFont());
    m_txtIP->setFont(colours::textFont());
    paintField(*m_txtPlayerName, QColor(255, 255, 255));
    // Set on the whole window, so it reaches all three option marks.
    setStyleSheet(QStringLiteral("QRadioButton::indicator { width: 10px; height: 10px; border-radius: 6px; %1 }"
                                 "QRadioButton::indicator:checked { background: %2; }")
                      .arg(colours::outline(), colours::normal.name()));

    // The group is exclusive (the QButtonGroup default), so checking one option clears the others.
    auto* group = new QButtonGroup(this);
    group->addButton(m_optServer);
    group->addButton(m_optJoin);
    group->addButton(m_optComputer);
    m_optComputer->setObjectName(QStringLiteral("optComputer"));
    m_cboLevel->setObjectName(QStringLiteral("cboLevel"));
    m_cboLevel->setFont(colours::textFont());
    m_cboLevel->setToolTip(QStringLiteral("How strongly the computer plays"));
    const QStringList levelLines = how_to_play::levelLines();
    for (const computer::Level level : computer::kLevels) {
        // Each item carries its level as int data, which connectInputs and refresh map back and
        // forth.
        m_cboLevel->addItem(QString::fromLatin1(computer::levelName(level)), int(level));
        // The tooltip comes from the line at the same index; with fewer lines than levels, value()
        // leaves it empty.
        m_cboLevel->setItemData(m_cboLevel->count() - 1, levelLines.value(m_cboLevel->count() - 1), Qt::ToolTipRole);
    }
    // The same cap as the model's, so the field never shows more than setPlayerName keeps.
    m_txtPlayerName->setMaxLength(int(FrmPlayer::kMaxPlayerName));
    m_txtIP->setMaxLength(kMaxAddressLength);
    m_txtIP->setPlaceholderText(QStringLiteral("host address"));
    m_lblPrec->setWordWrap(true);
    m_lblPrec->setObjectName(QStringLiteral("lblPrec"));
    m_lblHosting->setWordWrap(true);
    m_lblHosting->setObjectName(QStringLiteral("lblHosting"));
    // Why continue did nothing, in the colour that catches the eye; its line is kept so nothing jumps.
    m_lblHint->setObjectName(QStringLiteral("lblHint"));
    m_lblHint->setWordWrap(true);
    m_lblHint->setStyleSheet(QStringLiteral("color: rgb(255, 255, 0);"));
    // One line's height is kept even while the hint is empty, so the rows below do not move when a
    // hint appears.
    m_lblHint->setMinimumHeight(QFontMetrics(m_lblHint->font()).lineSpacing());
    m_lblStats->setObjectName(QStringLiteral("lblStats"));
    m_txtIP->setObjectName(QStringLiteral("txtIP"));
}

void FrmPlayerScreen::layOut()
{
    // Ten rows: the title, the name, Host with Computer and its level, Join with the address, the
    // hint, the games list, the two host notes, the stats, and finally continue beside the help
    // and settings buttons.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(18, 14, 18, 14);
    grid->setVerticalSpacing(8);
    grid->addWidget(
        label(QStringLiteral("Configure Name and Connection"), this, 12, true), 0, 0, 1, 3, Qt::AlignHCenter);
    grid->addWidget(label(QStringLiteral("Player name:"), this), 1, 0);
    grid->addWidget(m_txtPlayerName, 1, 1, 1, 2);
    grid->addWidget(m_optServer, 2, 0);
    grid->addWidget(m_optComputer, 2, 1);
    // The level chooser, with its name, beside "Computer".
    auto* levelBox = new QWidget(this);
    levelBox->setObjectName(QStringLiteral("levelBox"));
    auto* levelRow = new QHBoxLayout(levelBox);
    levelRow->setContentsMargins(0, 0, 0, 0);
    levelRow->addWidget(label(QStringLiteral("level"), levelBox));
    levelRow->addWidget(m_cboLevel);
    grid->addWidget(levelBox, 2, 2);
    grid->addWidget(m_optJoin, 3, 0);
    grid->addWidget(m_txtIP, 3, 1, 1, 2);
    // Rows below the address field belong to it: the hint first, then the games found on the network.
    grid->addWidget(m_lblHint, 4, 0, 1, 3);
    grid->addWidget(m_lstGames, 5, 0, 1, 3);
    grid->addWidget(m_lblPrec, 6, 0, 1, 3);
    grid->addWidget(m_lblHosting, 7, 0, 1, 3);
    grid->addWidget(m_lblStats, 8, 0, 1, 3);
    grid->addWidget(m_continue, 9, 1, 1, 1, Qt::AlignHCenter);
    grid->addWidget(helpAndSettingsButtons(m_game, this), 9, 2, Qt::AlignRight | Qt::AlignBottom);
    grid->setColumnStretch(1, 1);
    // The window always takes the layout's size, so hiding the games list or the level box shrinks
    // it and showing them grows it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    new ButtonHoverReset(*this);
}

void FrmPlayerScreen::connectInputs()
{
    // textEdited fires only for the player's own edits, so refresh writing the model's text back
    // does not loop into the setters.
    connect(m_txtPlayerName, &QLineEdit::textEdited, &m_model, &FrmPlayer::setPlayerName);
    connect(m_txtIP, &QLineEdit::textEdited, &m_model, &FrmPlayer::setAddress);
    connect(m_optServer, &QRadioButton::clicked, &m_model, &FrmPlayer::optServer_Click);
    connect(m_optJoin, &QRadioButton::clicked, this, [this] {
        // The model emits changed synchronously, so refresh has already enabled the address field
        // before it takes the focus below.
        m_model.optJoin_Click();
        // The default address is there to be replaced: typing overwrites it.
        if (m_model.selectAddress()) {
            m_txtIP->setFocus(Qt::OtherFocusReason);
            m_txtIP->selectAll();
        }
    });
    connect(m_optComputer, &QRadioButton::clicked, &m_model, &FrmPlayer::optComputer_Click);
    // activated fires only for the player's choice, not for the setCurrentIndex in refresh.
    connect(m_cboLevel, &QComboBox::activated, this,
        [this](int index) { m_model.setComputerLevel(computer::Level(m_cboLevel->itemData(index).toInt())); });
    connect(m_continue, &LabelButton::clicked, &m_model, &FrmPlayer::cmdcontinue_Click);
    connect(m_lstGames, &NetworkGamesView::picked, &m_model, &FrmPlayer::pickGame);
}

void FrmPlayerScreen::refresh()
{
    // Text is set only when it differs, since setText would move the cursor to the end and drop
    // the selection while the player types.
    if (m_txtPlayerName->text() != m_model.playerName())
        m_txtPlayerName->setText(m_model.playerName());
    if (m_txtIP->text() != m_model.address())
        m_txtIP->setText(m_model.address());
    // Practice also has the Host role, so Host shows as checked only outside practice.
    m_optServer->setChecked(m_model.role() == Role::Host && !m_model.practice());
    m_optComputer->setChecked(m_model.practice());
    m_optJoin->setChecked(m_model.role() == Role::Join);
    // Hides the whole level box, its label included.
    m_cboLevel->parentWidget()->setVisible(m_model.practice());
    m_cboLevel->setCurrentIndex(m_cboLevel->findData(int(m_model.computerLevel())));
    m_txtIP->setEnabled(m_model.addressEnabled());
    m_lstGames->setVisible(m_model.role() == Role::Join);
    // The field turns grey while Join is not chosen.
    paintField(*m_txtIP, m_model.addressEnabled() ? QColor(255, 255, 255) : QColor(128, 128, 128));
    m_lblStats->setText(m_model.stats());
    m_lblHint->setText(m_model.hint());
    m_lblPrec->setVisible(m_model.hostHintVisible());
    m_lblHosting->setText(m_model.hostingNote());
    // hostingNote reads the settings on each call, and the line hides whenever it is empty.
    m_lblHosting->setVisible(!m_model.hostingNote().isEmpty());
    showbutton(*m_continue, m_model.continueVisible());
}

void FrmPlayerScreen::keyPressEvent(QKeyEvent* event)
{
    // Enter presses continue, as a dialog's default button does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // cmdcontinue_Click checks continueVisible itself, so Enter does nothing while the
        // continue button is hidden.
        m_model.cmdcontinue_Click();
        return;
    }
    // Escape leaves, as a dialog's cancel does: there is no screen before this one to go back to.
    if (event->key() == Qt::Key_Escape) {
        // Goes through closeEvent, so Escape ends the program like the close button does.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmPlayerScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Redraws whenever the window becomes active, so a router setting changed in the settings
    // window shows up in the hosting note.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
}

void FrmPlayerScreen::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Closing the setup window ends the whole program.
    m_game.endProgram();
}
