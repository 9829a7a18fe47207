#include "match/match.h"

#include "app/game.h"
#include "app/link.h"
#include "app/sounds.h"
#include "cards/frm_cards.h"
#include "cards/hand_draw.h"
#include "common/numeric_text.h"
#include "lobby/frm_connect.h"
#include "match/frm_bust.h"
#include "match/frm_end_match.h"
#include "match/frm_main.h"
#include "match/frm_waiting.h"
#include "net/dispatcher.h"
#include "net/message_catalogue.h"
#include "net/message_pump.h"
#include "profile/player_lists.h"
#include "wager/frm_wager.h"

#include <QPointer>

namespace {

// A handler of one match: a match that is gone, or no longer the one moves belong to, takes nothing.
template <MessageTag Tag, class Apply> void bind(Dispatcher& dispatcher, Match& match, Apply apply)
{
    dispatcher.on<Tag>([self = QPointer<Match>(&match), apply](const auto&... payload) {
        if (self && self->takesMoves())
            apply(*self, payload...);
    });
}

} // namespace

Match::Match(Game& game, Dispatcher& dispatcher, QObject* parent)
    : QObject(parent)
    , m_game(game)
    , m_table(std::make_unique<FrmMain>(game, *this))
    , m_waiting(std::make_unique<FrmWaiting>(game, *this))
{
    registerHandlers(dispatcher);
}

Match::~Match() = default;

void Match::registerHandlers(Dispatcher& dispatcher)
{
    // A match is made only when there is none or the current one is finished: the newest match's
    // handlers replace no handler that still had moves to take.
    bind<MessageTag::Turn>(dispatcher, *this, [](Match& match) { match.table().receiveTurn(); });
    bind<MessageTag::Stand>(dispatcher, *this, [](Match& match) { match.table().receiveStand(); });
    bind<MessageTag::Card>(
        dispatcher, *this, [](Match& match, const CardCode& card) { match.table().receiveCard(card); });
    bind<MessageTag::Hand>(
        dispatcher, *this, [](Match& match, const HandPlay& play) { match.table().receiveHand(play); });
    bind<MessageTag::Bust>(
        dispatcher, *this, [](Match& match, SetResult result) { match.table().receiveBust(result); });
    bind<MessageTag::Rand>(dispatcher, *this,
        [](Match& match, const DealRandomness& randomness) { match.table().receiveRandomness(randomness); });
    bind<MessageTag::Deal>(
        dispatcher, *this, [](Match& match, const DealReveal& reveal) { match.table().receiveDeal(reveal); });
    bind<MessageTag::Show>(
        dispatcher, *this, [](Match& match, const SlotReveal& show) { match.table().receiveShow(show); });
    bind<MessageTag::Accept>(dispatcher, *this, [](Match& match) {
        if (FrmWager* const wager = match.wager())
            wager->receiveAccept();
    });
}

bool Match::takesMoves() const { return m_game.currentMatch() == this && !m_finished && !m_game.link().linkEnding(); }

void Match::drawStarter()
{
    const int drawn = int(m_game.random().next() * 2 + 1) - 1;
    m_starter = drawn == 1 ? Role::Join : Role::Host;
    m_game.TCPSend(MessageTag::WhoStarts, starterText(m_starter));
}

void Match::drawStarterIfDue()
{
    if (m_game.link().role() != Role::Host || m_starter || !m_enteredWager)
        return;
    if (m_game.link().peerProof() == PeerProof::Unproven)
        drawStarter();
}

bool Match::receiveStarter(Role starter)
{
    if (proven()) {
        if (refuse(proof().checkStarter(starter)))
            return false;
        m_starter = starter;
        m_table->randomnessForNextSet();
        return true;
    }
    // The starter holds for the whole match.
    if (m_begun)
        return false;
    m_starter = starter;
    return true;
}

bool Match::proven() const
{
    // Fixed once this side sealed its deck, or did not: the two must never disagree mid-match.
    return m_sealing.value_or(m_game.link().peerProof() == PeerProof::Proven);
}

MatchProof& Match::proof()
{
    if (!m_proof)
        m_proof = std::make_unique<MatchProof>(m_game.link().role(), m_game.random());
    return *m_proof;
}

bool Match::refuse(MatchProof::Verdict verdict)
{
    if (!verdict)
        return false;
    m_game.link().peerForged(*verdict);
    return true;
}

void Match::takeSeal(const MatchSeal& seal)
{
    if (!proven() || refuse(proof().takeSeal(seal)))
        return;
    revealSeedIfDue();
}

void Match::takeSeed(const ProofValue& seed)
{
    if (!proven() || refuse(proof().takeSeed(seed)))
        return;
    seedsDrawn();
}

void Match::revealSeedIfDue()
{
    if (const std::optional<ProofValue> seed = proof().seedToReveal())
        m_game.TCPSend(MessageTag::Seed, payloadText(*seed));
    seedsDrawn();
}

void Match::seedsDrawn()
{
    MatchProof& drawn = proof();
    if (!drawn.drawn() || m_handDrawn)
        return;
    m_handDrawn = true;
    m_table->setLstYourDeck(handOfSlots(drawn.sideDeck(), drawn.ownHandSlots()).mid(1, kHandSize));
    if (m_game.link().role() == Role::Host) {
        m_starter = drawn.starter();
        m_game.TCPSend(MessageTag::WhoStarts, starterText(m_starter));
        m_table->randomnessForNextSet();
    }
    m_waiting->startIfDue();
}

bool Match::readyToStart() const { return m_starter.has_value() && !m_table->lstYourDeck().isEmpty(); }

void Match::enterWager()
{
    // Loaded first: the credits are written to it before the deck screen opens.
    FrmWager& wager = loadWager();
    m_game.hideScreen(Screen::Connect);
    loadCards();
    m_game.showScreen(Screen::Cards);
    m_game.showScreen(Screen::Wager);
    wager.enterScreen(m_game.lists().detail(Detail::Credits));
    m_game.TCPSend(MessageTag::Chat,
        QStringLiteral("[%1 has continued to the wager screen.]").arg(MessagePump::sanitizeTypedText(m_game.yourName())));
    m_enteredWager = true;
    drawStarterIfDue();
    // Saved now, before any stake is offered: a profile that cannot reach the disk (a full disk, a
    // file size limit) is known before a wager is, and the wager screen refuses the stake.
    m_game.WritePlayerFile();
}

FrmWager& Match::loadWager()
{
    if (!m_wager) {
        m_wager = std::make_unique<FrmWager>(m_game);
        connect(m_wager.get(), &FrmWager::agreed, this, &Match::wagerAgreed);
        m_wager->Form_Load();
    }
    return *m_wager;
}

FrmCards& Match::loadCards()
{
    if (!m_cards) {
        m_cards = std::make_unique<FrmCards>(m_game);
        connect(m_cards.get(), &FrmCards::deckConfirmed, this, &Match::confirmDeck);
        m_table->ResetRound();
        m_cards->Form_Load();
    }
    return *m_cards;
}

void Match::wagerAgreed(qint64 amount)
{
    m_table->ResetRound();
    m_stake = amount;
    const QString stake = numeric::text(amount);
    // The stake first: the match under way is remembered with it.
    m_game.link().setMatchUnderWay(true);
    PlayerLists& lists = m_game.lists();
    lists.add(Detail::Credits, -amount);
    m_game.WritePlayerFile();
    m_game.hideScreen(Screen::Wager);
    if (FrmConnect* lobby = m_game.link().lobby())
        lobby->addChatLine(ChatOrigin::Notice, QStringLiteral("[The wager is agreed: %1 credits.]").arg(stake));
    loadCards().wagerAccepted(stake, lists.detail(Detail::Credits));
}

void Match::confirmDeck()
{
    const QStringList& sideDeck = m_game.lists().lstSideDeck;
    const bool sealing = proven();
    m_sealing = sealing;
    if (sealing) {
        // The hand waits for both seeds; the deck is sealed before the peer hears this side is ready.
        m_game.TCPSend(MessageTag::Seal, payloadText(proof().sealDeck(sideDeck)));
    } else {
        // Entry 0 of the drawn list has no card role.
        m_table->setLstYourDeck(drawHand(sideDeck, m_game.random()).mid(1, kHandSize));
    }
    m_game.hideScreen(Screen::Cards);
    m_game.TCPSend(MessageTag::Play);
    m_game.TCPSend(
        MessageTag::Chat, QStringLiteral("[%1 is ready to play.]").arg(MessagePump::sanitizeTypedText(m_game.yourName())));
    if (sealing)
        revealSeedIfDue();
    m_waiting->startWaiting();
}

FrmBust& Match::showBust(const QString& text, const QString& reason)
{
    unloadBust();
    m_bust = std::make_unique<FrmBust>(m_game, *this);
    m_bust->showResult(text, reason);
    // The peer's continue is awaited from now on.
    m_game.link().peerWatch().waitForPeer();
    return *m_bust;
}

void Match::unloadBust()
{
    if (!m_bust)
        return;
    m_game.unload(Screen::Bust);
    // Its own timer may be what brought us here.
    m_bust.release()->deleteLater();
}

void Match::finish(bool won, const QString& setText, const QString& reason)
{
    m_finished = true;
    m_endMatch = std::make_unique<FrmEndMatch>(m_game, *this);
    m_endMatch->SaveDetails(won);
    m_game.PlayWav(won ? sounds::victory : sounds::defeat);
    m_endMatch->showResult(won ? FrmEndMatch::kWon : FrmEndMatch::kLost, setText, reason);
    m_game.unload(Screen::Cards);
}

void Match::startIfDue()
{
    if (m_bust)
        m_bust->startIfDue();
    else if (m_waiting)
        m_waiting->startIfDue();
}

std::optional<bool> Match::settleKnownSet()
{
    if (!m_table->settleKnownSet() || !m_table->core().matchOver())
        return std::nullopt;
    m_finished = true;
    return m_table->core().wins(rules::Side::You) >= rules::kWinsToTakeMatch;
}

bool Match::recordResult(bool won)
{
    // After a quit or a lost link the result is already in the profile (or the disconnect is).
    if (m_resultRecorded || m_game.link().linkEnding())
        return false;
    m_resultRecorded = true;
    m_game.SaveDetails(won);
    return true;
}
