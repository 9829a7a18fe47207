#include "computer/practice_partner.h"

#include "app/game.h"
#include "app/link.h"
#include "computer/computer_player.h"
#include "profile/frm_player.h"

#include <unistd.h>

namespace computer {

PracticePartner::PracticePartner(
    Game& game, QString program, QDir folder, quint16 port, QStringList extraArguments, QObject* parent)
    : QObject(parent)
    , m_game(game)
    , m_program(std::move(program))
    , m_folder(std::move(folder))
    , m_port(port)
    , m_extraArguments(std::move(extraArguments))
{
    m_grace.setSingleShot(true);
    m_grace.setInterval(kGraceMs);
    connect(&m_grace, &QTimer::timeout, this, &PracticePartner::end);
    // The game opens the lobby and starts listening first: it connected to the same signal earlier.
    connect(&game.player(), &FrmPlayer::continued, this, [this](Role, bool practice) {
        if (practice)
            start();
    });
    connect(&game, &Game::screenVisibilityChanged, this, [this](Screen screen, bool shown) {
        if (screen == Screen::Player && shown)
            letGo();
    });
    connect(&game, &Game::programEnded, this, &PracticePartner::end);
}

PracticePartner::~PracticePartner() { end(); }

void PracticePartner::start()
{
    if (!m_game.link().lobby() || m_game.link().linkEnding())
        return; // hosting failed; the game has said why
    end();
    if (!m_folder.mkpath(QStringLiteral("."))) {
        failed(QStringLiteral("its folder %1 cannot be made").arg(m_folder.path()));
        return;
    }
    m_child = std::make_unique<QProcess>();
    m_child->setProgram(m_program);
    m_child->setArguments(QStringList { QStringLiteral("--join"), QStringLiteral("localhost"), QStringLiteral("--port"),
                              QString::number(m_port), QStringLiteral("--folder"), m_folder.absolutePath(),
                              QStringLiteral("--level"), QString::fromLatin1(levelName(m_game.player().computerLevel())),
                              QStringLiteral("--matches"), QString::number(kMatches) }
        + m_extraArguments);
    m_child->setWorkingDirectory(m_folder.absolutePath());
    m_child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_child->setStandardOutputFile(QProcess::nullDevice());
    // A Ctrl+C in the terminal is for the game, which ends the practice as "/quit" does; the
    // partner, in a process group of its own, never hears it and never records a match of its own.
    m_child->setChildProcessModifier([] { ::setpgid(0, 0); });
    QProcess* child = m_child.get();
    connect(child, &QProcess::started, this, &PracticePartner::childStarted);
    connect(child, &QProcess::errorOccurred, this, [this, child](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && child == m_child.get())
            failed(child->errorString());
    });
    connect(child, &QProcess::finished, this, [this, child](int exitCode, QProcess::ExitStatus status) {
        if (child != m_child.get())
            return;
        // Ended before it could join: the player would wait in the lobby for nobody.
        if (status == QProcess::NormalExit && exitCode == int(ExitStatus::ProfileUnavailable)) {
            failed(QStringLiteral("its profile in %1 could not be opened, or another copy uses it").arg(m_folder.path()));
            return;
        }
        Q_EMIT childEnded();
    });
    m_child->start();
}

void PracticePartner::failed(const QString& why)
{
    if (m_child)
        m_child.release()->deleteLater();
    // Back to the setup screen: nobody will join this game.
    if (m_game.link().lobby())
        m_game.link().Disconnected();
    m_game.showBox({ QStringLiteral("The computer player could not be started (%1).").arg(why),
        QStringLiteral("Practice"), BoxIcon::Exclamation });
}

void PracticePartner::letGo()
{
    if (isRunning() && !m_grace.isActive())
        m_grace.start();
}

void PracticePartner::end()
{
    m_grace.stop();
    if (!m_child)
        return;
    std::unique_ptr<QProcess> child = std::move(m_child);
    child->disconnect(this);
    if (child->state() != QProcess::NotRunning) {
        child->terminate();
        // Reaped without waiting here: the process object outlives this call until the child is gone.
        QProcess* const dying = child.release();
        connect(dying, &QProcess::finished, dying, &QObject::deleteLater);
        QTimer::singleShot(kGraceMs, dying, [dying] { dying->kill(); });
        Q_EMIT childEnded();
        return;
    }
    Q_EMIT childEnded();
}

} // namespace computer
