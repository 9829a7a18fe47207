#pragma once

#include <QObject>
#include <QString>

#include <memory>

class FrmCards;
class FrmWager;
class Game;

// One match, from the lobby's continue (or the first message of a match from the
// peer) until its result is recorded or the link is lost. Game owns it; the
// models of the match (wager, deck screen, table) hang from it, so a new match
// always starts from fresh state.
class Match : public QObject {
    Q_OBJECT

public:
    explicit Match(Game& game, QObject* parent = nullptr);
    ~Match() override;

    // The stake agreed for this match, as text.
    QString lastWager() const { return m_lastWager; }
    void setLastWager(const QString& stake) { m_lastWager = stake; }
    // Which side begins the sets: "0" or "1", compared with the role.
    QString whoStarts() const { return m_whoStarts; }
    void setWhoStarts(const QString& starter) { m_whoStarts = starter; }

    // The deck screen and the wager screen, loaded on first use.
    FrmCards& cards();
    FrmCards* cardsIfLoaded() { return m_cards.get(); }
    FrmWager& wager();
    FrmWager* wagerIfLoaded() { return m_wager.get(); }

private:
    Game& m_game;
    QString m_lastWager = QStringLiteral("0");
    QString m_whoStarts = QStringLiteral("0");
    std::unique_ptr<FrmCards> m_cards;
    std::unique_ptr<FrmWager> m_wager;
};
