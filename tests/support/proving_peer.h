#pragma once

// A game on one side of the link and, on the other, a bare socket that speaks the proof of a
// match's cards with a MatchProof of its own: honest until a test makes it lie. The game's
// messages are read back through the catalogue, as a peer reads them.

#include "cards/frm_cards.h"
#include "common/windows1252.h"
#include "linked_players.h"
#include "match/frm_main.h"
#include "match/match.h"
#include "net/message_catalogue.h"
#include "proof/match_proof.h"
#include "wager/frm_wager.h"

#include <QTest>

class ProvingPeer {
public:
    // `gameRole` is the game's side; the socket takes the other.
    explicit ProvingPeer(Role gameRole, double timeScale = 0.05,
        QStringList deck = { "f1", "f2", "f3", "f4", "f5", "f6", "f1", "f2", "f3", "f4" })
        : link(gameRole, true, timeScale)
        , proof(gameRole == Role::Host ? Role::Join : Role::Host, random)
        , m_deck(std::move(deck))
        , m_gameRole(gameRole)
    {
    }

    Game& game() { return *link.player.game; }
    FrmMain& table() { return game().currentOrNewMatch().table(); }

    // Greeted as a proving game: its name, then "[Fair]".
    bool greet()
    {
        // A joining game looks its host's name up in the event loop first.
        QTest::qWaitFor([this] { return link.peer || link.server.hasPendingConnections(); }, 10000);
        if (!link.peer && link.server.hasPendingConnections())
            link.peer.reset(link.server.nextPendingConnection());
        // Its name, then "[Fair]".
        if (!link.linked())
            return false;
        return QTest::qWaitFor([this] { return game().link().peerProof() == PeerProof::Proven; }, 10000);
    }

    // Through the lobby and the wager to the deck screen, with `stake` agreed.
    bool agree(int stake)
    {
        if (!link.player.start())
            return false;
        Game& g = game();
        if (m_gameRole == Role::Host) {
            FrmWager& wager = link.player.wager();
            wager.setTxtWager(QString::number(stake));
            wager.cmdcontinue_Click();
            write(MessageTag::Accept);
        } else {
            write(MessageTag::Wage, QString::number(stake));
            if (!link.player.acceptOffer())
                return false;
        }
        return QTest::qWaitFor([&] { return g.currentOrNewMatch().wager()->state() == WagerState::Agreed; }, 10000);
    }

    // Both decks confirmed and sealed, both seeds out; the set begins once the starter is known.
    // `starter` is what this side sends as "[1p2p]" when it hosts; none: the seeds' draw.
    bool confirm(bool revealSeed = true)
    {
        FrmCards& cards = link.player.cards();
        if (!QTest::qWaitFor([&] { return cards.buttonVisible(DeckButton::Continue); }, 10000))
            return false;
        cards.cmdcontinue_Click();
        const std::optional<Message> seal = waitFor(MessageTag::Seal);
        if (!seal || proof.takeSeal(*std::get<SharedSeal>(seal->payload)))
            return false;
        write(MessageTag::Seal, payloadText(proof.sealDeck(m_deck)));
        write(MessageTag::Play);
        if (!revealSeed)
            return true;
        write(MessageTag::Seed, payloadText(*proof.seedToReveal()));
        const std::optional<Message> seed = waitFor(MessageTag::Seed);
        return seed && !proof.takeSeed(std::get<ProofValue>(seed->payload));
    }
    // The host's "[1p2p]" from this side.
    void sendStarter(Role starter) { write(MessageTag::WhoStarts, starterText(starter)); }
    bool setRunning()
    {
        return QTest::qWaitFor([this] { return game().currentMatch() && table().setRunning(); }, 10000);
    }

    // Plays the game's side until this side's turn begins: the game deals its card (with this
    // side's randomness) and ends its turn. The randomness for this side's deal, once it came.
    std::optional<DealRandomness> untilOwnTurn()
    {
        if (proof.starter() == m_gameRole) {
            write(MessageTag::Rand, payloadText(*proof.randomnessForPeer(1)));
            if (!QTest::qWaitFor([this] { return table().canEndTurn() || !table().yourTurn(); }, 10000))
                return std::nullopt;
            table().cmdTurn_Click();
        }
        const std::optional<Message> rand = waitFor(MessageTag::Rand);
        if (!rand)
            return std::nullopt;
        const DealRandomness randomness = std::get<DealRandomness>(rand->payload);
        if (proof.takeRandomness(randomness))
            return std::nullopt;
        return randomness;
    }

    // Greeted, a wager of `stake` agreed, both decks sealed and the first set begun, up to this
    // side's first turn: the randomness for its deal, once everything before went right.
    std::optional<DealRandomness> toFirstTurn(int stake)
    {
        if (!greet() || !agree(stake) || !confirm() || !setRunning())
            return std::nullopt;
        return untilOwnTurn();
    }

    // This side's honest deal in the turn the randomness was for: its secret, then its card.
    void deal(const DealRandomness& randomness)
    {
        const int value = *proof.ownDeal(randomness.turn);
        write(MessageTag::Deal, payloadText(proof.revealDeal()));
        write(MessageTag::Card, QStringLiteral("n%1").arg(value));
    }

    // The hand card of slot 1..4 as it was sealed (a flip card as plus).
    HandPlay handCard(int slot) const
    {
        const SlotReveal show = proof.revealHand(slot);
        const CardKind kind = show.card.kind == CardKind::Flip ? CardKind::FlipPlus : show.card.kind;
        return { { kind, show.card.value }, slot };
    }

    void write(MessageTag tag, const QString& payload = {})
    {
        link.peer->write(windows1252::encode(messageText(tag, payload)) + '\x87');
        link.peer->flush();
    }

    // The game's newest message with this tag, waiting for one not seen before.
    std::optional<Message> waitFor(MessageTag tag)
    {
        std::optional<Message> found;
        QTest::qWaitFor([&] { return (found = nextHeard(tag)).has_value(); }, 10000);
        return found;
    }

    linked::WithRawPeer link;
    ScriptedRandom random;
    MatchProof proof;

private:
    std::optional<Message> nextHeard(MessageTag tag)
    {
        const QList<QByteArray> frames = link.received().split('\x87');
        for (qsizetype i = 0; i + 1 < frames.size(); ++i) {
            if (i < m_read.size())
                continue;
            m_read.append(readMessage(windows1252::decode(frames.at(i))));
        }
        for (qsizetype i = 0; i < m_read.size(); ++i) {
            if (m_taken.contains(i) || !m_read.at(i) || m_read.at(i)->tag != tag)
                continue;
            m_taken.insert(i);
            return m_read.at(i);
        }
        return std::nullopt;
    }

    QStringList m_deck;
    Role m_gameRole;
    QList<std::optional<Message>> m_read;
    QSet<qsizetype> m_taken;
};
