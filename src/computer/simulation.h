#pragma once

#include "computer/policies.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class Game;

namespace computer {

class TableSeat;

struct SimulationResult {
    qint64 sets = 0;
    qint64 won = 0;
    qint64 lost = 0;
    qint64 tied = 0;
    qint64 matches = 0; // whole matches; one cut off by the end of the run is not counted
    qint64 matchesWon = 0;
    qint64 decided() const { return won + lost; }
    double share() const;
    // The 95 % interval of the share (Wilson).
    std::pair<double, double> interval() const;

    // The table's head and one row of it, for the result against one opponent.
    static QString header();
    QString row(const QString& against) const;
};

// Whether the two games prove their cards to each other, or speak only the older messages (the
// cards then come from their random sources).
enum class CardProof { Proven, Unproven };

// One player against another, whole matches through two Games whose links are joined message
// to message in this process, until the given number of sets is played. The timers run at
// scale 0 and the random numbers come from the seed, so a seed always gives the same figures.
class Simulation : public QObject {
    Q_OBJECT

public:
    // `computer` is measured, `opponent` is the plain player it meets; both use the new player's side deck.
    Simulation(qint64 sets, quint64 seed, Brain computer, Brain opponent, CardProof proof = CardProof::Proven,
        QObject* parent = nullptr);
    ~Simulation() override;

    void start();
    const SimulationResult& result() const { return m_result; }
    bool isValid() const { return m_folder.isValid(); }

Q_SIGNALS:
    void finished();
    // Each framed message either game sends, as it goes on the wire.
    void sent(const QByteArray& frame);

private:
    // Profiles are saved after every match: a folder in memory keeps the disk's syncs out of the run.
    static QString scratchTemplate();
    std::unique_ptr<Game> makeGame(const QString& name, quint64 seed);
    void beginMatch(Game& game);
    bool greeted() const;
    void count(int result);
    void countMatch(bool won);

    qint64 m_sets;
    CardProof m_proof;
    QTemporaryDir m_folder { scratchTemplate() };
    std::unique_ptr<Game> m_computer;
    std::unique_ptr<Game> m_plain;
    std::unique_ptr<TableSeat> m_computerSeat;
    std::unique_ptr<TableSeat> m_plainSeat;
    SimulationResult m_result;
    bool m_done = false;
};

} // namespace computer
