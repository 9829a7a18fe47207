/*
 * A single settings window whose check boxes and volume slider write straight to the game's
 * settings store. Each control's handler calls a game_settings setter and passes the optional
 * failure text to stored(). That shows a box on failure, then refresh() reloads every control from
 * the store under signal blockers. The controls thus show what the store holds, and refreshing
 * fires none of the handlers. Turning on full screen changes every visible top-level game window
 * at once. open() and current() go through one_window, so only one settings window exists at a
 * time.
 */
#include "ui/settings_window.h"
#include "ui/one_window.h"

#include "app/game.h"
#include "app/game_settings.h"
#include "app/sounds.h"
#include "ui/colours.h"
#include "ui/label_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// Small explanatory text under a control, in the dimmed colour.
QLabel* note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(colours::textFont(9));
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colours::dimmed);
    label->setPalette(palette);
    return label;
}

QCheckBox* checkBox(const QString& text, const QString& name, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    // Sentences are read, so the plain face, in the game's blue.
    box->setFont(colours::textFont(10));
    QPalette palette = box->palette();
    // Both roles are set, so the caption is blue whether the style draws it as window text or
    // button text.
    for (const auto role : { QPalette::WindowText, QPalette::ButtonText })
        palette.setColor(role, colours::normal);
    box->setPalette(palette);
    return box;
}

// The game's own windows: the screens, not the boxes, the help or this window.
bool isGameWindow(const QWidget& widget)
{
    // Having no parent leaves out windows made over another one, and the QDialog test leaves out
    // message boxes.
    return widget.isWindow() && !widget.parentWidget() && widget.isVisible() && !qobject_cast<const QDialog*>(&widget);
}

} // namespace

SettingsWindow* SettingsWindow::current() { return one_window::current<SettingsWindow>(); }

SettingsWindow* SettingsWindow::open(Game& game, QWidget* over) { return one_window::open<SettingsWindow>(game, over); }

void SettingsWindow::applyWindowMode(QWidget& window, bool fullScreen)
{
    // A window already in the asked mode is neither shown again nor restored.
    if (fullScreen == window.isFullScreen())
        return;
    if (fullScreen)
        window.showFullScreen();
    else
        window.showNormal();
}

SettingsWindow::SettingsWindow(Game& game, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_game(game)
    , m_sound(checkBox(QStringLiteral("Sound"), QStringLiteral("chkSound"), this))
    , m_volume(new QSlider(Qt::Horizontal, this))
    , m_fullScreen(checkBox(QStringLiteral("Full screen"), QStringLiteral("chkFullScreen"), this))
    , m_openRouterPort(checkBox(QStringLiteral("Open the router's port"), QStringLiteral("chkOpenRouterPort"), this))
    , m_wagerUnproven(checkBox(
          QStringLiteral("Allow wagers with games that cannot prove their cards"), QStringLiteral("chkWagerUnproven"), this))
{
    setObjectName(QString::fromLatin1(kObjectName));
    // Once closed it is deleted, so one_window::current finds none and the next open() builds a
    // fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Settings"));
    colours::applyLook(*this);
    m_volume->setObjectName(QStringLiteral("sldVolume"));
    m_volume->setRange(0, game_settings::kLoudest);
    m_volume->setPageStep(10);
    // Stored when the slider is let go, not at every step of the drag.
    m_volume->setTracking(false);
    // The controls get their values before their handlers are connected.
    layOut();
    refresh();
    connectControls();
}

void SettingsWindow::layOut()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(18, 14, 18, 14);
    grid->setVerticalSpacing(6);
    auto* title = new QLabel(QStringLiteral("Settings"), this);
    title->setFont(colours::gameFont(12, true));
    grid->addWidget(title, 0, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(m_sound, 1, 0);
    auto* volume = new QLabel(QStringLiteral("Volume"), this);
    volume->setFont(colours::textFont(10));
    QPalette palette = volume->palette();
    palette.setColor(QPalette::WindowText, colours::normal);
    volume->setPalette(palette);
    grid->addWidget(volume, 2, 0);
    grid->addWidget(m_volume, 2, 1);
    grid->addWidget(m_fullScreen, 3, 0, 1, 2);
    grid->addWidget(m_openRouterPort, 4, 0, 1, 2);
    grid->addWidget(note(kRouterNote, this), 5, 0, 1, 2);
    grid->addWidget(m_wagerUnproven, 6, 0, 1, 2);
    grid->addWidget(note(QStringLiteral("Without it, only a match for 0 credits can be played with such a game."), this),
        7, 0, 1, 2);
    auto* close = new LabelButton(QStringLiteral("close"), LabelButtonKind::Full, this);
    connect(close, &LabelButton::clicked, this, &QWidget::close);
    // Escape closes the window like the close button does.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    grid->addWidget(close, 8, 0, 1, 2, Qt::AlignHCenter);
    // The slider's column takes the spare width.
    grid->setColumnStretch(1, 1);
    setMinimumWidth(420);
}

void SettingsWindow::connectControls()
{
    connect(m_sound, &QCheckBox::toggled, this, [this](bool on) {
        stored(game_settings::setSwitch(m_game.settings(), game_settings::kSoundOn, on));
        m_game.PlayWav(sounds::click);
    });
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) {
        stored(game_settings::setVolume(m_game.settings(), value));
        // The new volume heard at once.
        m_game.PlayWav(sounds::click);
    });
    connect(m_fullScreen, &QCheckBox::toggled, this, [this](bool on) {
        stored(game_settings::setSwitch(m_game.settings(), game_settings::kFullScreen, on));
        applyFullScreen();
    });
    connect(m_openRouterPort, &QCheckBox::toggled, this,
        [this](bool on) { stored(game_settings::setSwitch(m_game.settings(), game_settings::kOpenRouterPort, on)); });
    connect(m_wagerUnproven, &QCheckBox::toggled, this,
        [this](bool on) { stored(game_settings::setSwitch(m_game.settings(), game_settings::kWagerUnproven, on)); });
}

void SettingsWindow::refresh()
{
    const SettingsStore& store = m_game.settings();
    // Without the blockers each setChecked or setValue would run its handler and store the value
    // again.
    const QSignalBlocker blockSound(m_sound), blockVolume(m_volume), blockFull(m_fullScreen),
        blockRouter(m_openRouterPort), blockWager(m_wagerUnproven);
    m_sound->setChecked(game_settings::soundOn(store));
    m_volume->setValue(game_settings::volume(store));
    // The volume can only be changed while sound is on; the next refresh after a Sound toggle
    // updates this.
    m_volume->setEnabled(m_sound->isChecked());
    m_fullScreen->setChecked(game_settings::fullScreen(store));
    m_openRouterPort->setChecked(game_settings::openRouterPort(store));
    m_wagerUnproven->setChecked(game_settings::wagerUnproven(store));
}

void SettingsWindow::stored(const std::optional<QString>& failure)
{
    // refresh() runs even after a failure, so a control whose value could not be stored goes back
    // to the stored value.
    if (failure)
        m_game.showBox({ *failure, QStringLiteral("Settings"), BoxIcon::Exclamation });
    refresh();
}

void SettingsWindow::applyFullScreen()
{
    const bool on = game_settings::fullScreen(m_game.settings());
    // Each qualifying window is switched to the stored mode, not the check box's own state.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (isGameWindow(*widget))
            applyWindowMode(*widget, on);
    }
}
