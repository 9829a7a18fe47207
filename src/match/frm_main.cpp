#include "match/frm_main.h"

#include "app/game.h"
#include "app/link.h"
#include "app/sounds.h"
#include "cards/card_pictures.h"
#include "common/card_code.h"
#include "common/table_codes.h"
#include "lobby/frm_connect.h"
#include "match/frm_bust.h"
#include "match/match.h"
#include "net/chat_log.h"
#include "net/message_catalogue.h"

using rules::kHandSlots;
using rules::kPlaces;
using rules::kTwenty;
using rules::Side;
using rules::TableMove;

namespace {

constexpr int kDealMs = 700;

SetResult mirrored(SetResult result)
{
    switch (result) {
    case SetResult::Won:
        return SetResult::Lost;
    case SetResult::Lost:
        return SetResult::Won;
    case SetResult::Tied:
        break;
    }
    return SetResult::Tied;
}

} // namespace

FrmMain::FrmMain(Game& game, Match& match)
    : m_game(game)
    , m_match(match)
    , m_lblYourName(game.yourName())
    , m_lblOppName(game.opponentName())
{
    m_deal.setInterval(m_game.timing().interval(kDealMs));
    m_deal.setSingleShot(true);
    connect(&m_deal, &QTimer::timeout, this, &FrmMain::Deal_Timer);
    for (HandSlot& slot : m_yourDeck)
        slot.img.name = picture::Silver;
}

FrmMain::~FrmMain() = default;

// --- The hand ---

bool FrmMain::setLstYourDeck(const QStringList& hand)
{
    if (hand.size() != kHandSlots)
        return false;
    for (const QString& code : hand) {
        if (!isHandCard(code))
            return false;
    }
    m_lstYourDeck = hand;
    m_core.setHand(handOf(hand));
    emitChanged();
    return true;
}

QString FrmMain::handCard(int slot) const { return m_lstYourDeck.value(slot - 1); }

void FrmMain::drawHand()
{
    for (int i = 1; i <= kHandSlots && i <= m_lstYourDeck.size(); ++i) {
        HandSlot& slot = m_yourDeck.at(i - 1);
        const QString code = m_lstYourDeck.at(i - 1);
        m_game.DrawCard(slot.img, code, slot.lbl);
        const std::optional<CardCode> card = CardCode::parse(code);
        slot.flipVisible = card && card->kind == CardKind::FlipPlus;
        if (slot.flipVisible)
            slot.lbl.caption = QStringLiteral("+") + QString::number(card->value);
    }
    emitChanged();
}

// --- The turn cycle ---

bool FrmMain::starts() const
{
    return m_match.starter() == m_game.link().role();
}

void FrmMain::StartAfterReset()
{
    m_match.setBegun();
    const bool first = starts();
    m_core.startSet(first ? Side::You : Side::Opp);
    if (!first)
        opponentTurnBegins();
    if (first)
        setLblPTurn(1);
    setLblPTurn(0);
    for (HandSlot& slot : m_yourDeck)
        slot.enabled = first;
    m_lblTurnVisible = m_lblStandVisible = first;
    m_shpYourTurn = first;
    m_shpOppTurn = !first;
    emitChanged();
}

void FrmMain::StartTurn()
{
    if (m_lblYourTotalTag)
        m_lblYourTotalTag = false;
    else
        m_game.PlayWav(sounds::turn);
    for (HandSlot& slot : m_yourDeck)
        slot.enabled = true;
    m_shpYourTurn = true;
    m_shpOppTurn = false;
    m_deal.start();
    emitChanged();
}

void FrmMain::EndTurn()
{
    // Above twenty, or with both stood, ending the turn ends the set.
    if (!m_core.apply(TableMove::endTurn(Side::You)))
        return;
    if (!m_core.running()) {
        Bust(ResultFrom::ThisTable);
        return;
    }
    for (HandSlot& slot : m_yourDeck)
        slot.enabled = false;
    setTurnControls(false);
    m_shpOppTurn = true;
    m_shpYourTurn = false;
    opponentTurnBegins();
    setLblPTurn(0);
    m_game.TCPSend(MessageTag::Turn);
    if (m_lblYourTotalTag || oppStood())
        m_lblYourTotalTag = false;
    else
        m_game.PlayWav(sounds::turn);
    emitChanged();
}

void FrmMain::setLblPTurn(int signal)
{
    m_lblPTurn = signal;
    lblPTurn_Change();
    emitChanged();
}

void FrmMain::lblPTurn_Change()
{
    if (m_lblPTurn != 1)
        return;
    if (!youStood()) {
        StartTurn();
        return;
    }
    // This player has stood: no card, the turn goes straight back or the set is decided (the
    // peer's turn ended with both stood).
    if (m_lblTurnVisible)
        setTurnControls(false);
    m_core.apply(TableMove::endTurn(Side::You));
    if (!m_core.running()) {
        Bust(ResultFrom::ThisTable);
        return;
    }
    opponentTurnBegins();
    setLblPTurn(0);
    m_game.TCPSend(MessageTag::Turn);
    m_game.PlayWav(sounds::turn);
}

// The count starts with the peer's turn; its card, hand card and stand inside the turn keep it going.
void FrmMain::opponentTurnBegins()
{
    m_game.link().peerWatch().waitForPeer();
    // A peer that will deal this turn gets fresh randomness for its card.
    if (!m_match.proven() || oppStood() || m_core.row(Side::Opp).size() >= kPlaces)
        return;
    if (const std::optional<DealRandomness> randomness = m_match.proof().randomnessForPeer(m_core.turnsBegun(Side::Opp)))
        m_game.TCPSend(MessageTag::Rand, payloadText(*randomness));
}

void FrmMain::setTurnControls(bool visible)
{
    m_cmdTurnVisible = m_lblTurnVisible = m_lblStandVisible = m_cmdStandVisible = visible;
}

// --- Dealing ---

std::optional<int> FrmMain::drawnValue()
{
    if (m_match.proven())
        return m_match.proof().ownDeal(m_core.turnsBegun(Side::You));
    const int drawn = rules::kMainDeckLow + int(m_game.random().next() * rules::kMainDeckValues);
    return qBound(rules::kMainDeckLow, drawn, rules::kMainDeckHigh);
}

void FrmMain::Deal_Timer()
{
    m_deal.stop();
    const bool awaited = std::exchange(m_dealAwaitsRandomness, false);
    // Nothing more is dealt once the link is going: the peer would never see the card.
    if (!m_core.running() || m_game.link().linkEnding())
        return;
    if (m_core.row(Side::You).size() >= kPlaces) {
        // No place for a tenth card: the player stands rather than being left without a move.
        if (!youStood())
            Stand();
        return;
    }
    if (youStood() || !m_core.allows(TableMove::deal(Side::You, rules::kMainDeckLow)))
        return;
    const std::optional<int> value = drawnValue();
    if (!value) {
        // The card waits for the peer's randomness: a peer that never sends it is watched like one
        // that does not move.
        if (!awaited)
            m_game.link().peerWatch().waitForPeer();
        m_dealAwaitsRandomness = true;
        emitChanged();
        return;
    }
    m_core.apply(TableMove::deal(Side::You, *value));
    const QString code = CardCode { CardKind::Main, *value }.text();
    placeCard(Side::You, m_yourPlay, code);
    // The secret goes just before the card, so the peer checks the card the moment it comes.
    if (m_match.proven())
        m_game.TCPSend(MessageTag::Deal, payloadText(m_match.proof().revealDeal()));
    m_game.TCPSend(MessageTag::Card, code);
    yourTotalChanged();
    const int total = lblYourTotal();
    m_game.PlayWav(m_core.over(Side::You) ? sounds::bust : sounds::card);
    if (total != kTwenty)
        setTurnControls(true);
    emitChanged();
}

void FrmMain::placeCard(Side side, Places& places, const QString& code)
{
    TablePlace& place = places.at(m_core.row(side).size() - 1);
    m_game.DrawCard(place.img, code, place.lbl);
}

void FrmMain::yourTotalChanged()
{
    emitChanged();
    lblYourTotal_Change();
}

void FrmMain::lblYourTotal_Change()
{
    if (lblYourTotal() == kTwenty)
        Stand();
}

QStringList FrmMain::lstYourPlay() const { return codesOf(m_core.row(Side::You)); }

QStringList FrmMain::lstOppPlay() const { return codesOf(m_core.row(Side::Opp)); }

// --- Hand cards ---

bool FrmMain::canPlay(int index) const
{
    if (index < 1 || index > kHandSlots || !m_enabled)
        return false;
    const HandSlot& slot = m_yourDeck.at(index - 1);
    // One hand card a turn, and none once the row is full: the core's rule.
    return slot.enabled && slot.img.visible && m_core.allows(TableMove::playHand(index, false));
}

bool FrmMain::canFlip(int index) const
{
    if (index < 1 || index > kHandSlots || !m_enabled)
        return false;
    const HandSlot& slot = m_yourDeck.at(index - 1);
    return slot.flipVisible && slot.img.visible && index <= m_lstYourDeck.size();
}

void FrmMain::imgYourDeck_DblClick(int index)
{
    if (!canPlay(index))
        return;
    const QString code = m_lstYourDeck.at(index - 1);
    const std::optional<CardCode> card = CardCode::parse(code);
    if (!card)
        return;
    m_game.PlayWav(sounds::play);
    m_core.apply(TableMove::playHand(index, countsMinus(*card)));
    placeCard(Side::You, m_yourPlay, code);
    if (m_match.proven())
        m_game.TCPSend(MessageTag::Show, payloadText(m_match.proof().revealHand(index)));
    m_game.TCPSend(MessageTag::Hand, payloadText(HandPlay { *card, index }));
    // Reaching 20 with a hand card is heard as the card alone: the stand's turn sound is skipped,
    // here and on the peer's table.
    m_lblYourTotalTag = lblYourTotal() == kTwenty;
    yourTotalChanged();
    HandSlot& slot = m_yourDeck.at(index - 1);
    slot.img.visible = slot.lbl.visible = false;
    slot.flipVisible = false;
    if (m_selectedHand == index)
        m_selectedHand = 0;
    emitChanged();
}

void FrmMain::imgFlip_Click(int index)
{
    if (!canFlip(index))
        return;
    m_game.PlayWav(sounds::click);
    std::optional<CardCode> card = CardCode::parse(m_lstYourDeck.at(index - 1));
    if (!card)
        return;
    const bool nowPlus = card->kind == CardKind::FlipMinus;
    card->kind = nowPlus ? CardKind::FlipPlus : CardKind::FlipMinus;
    m_lstYourDeck[index - 1] = card->text();
    HandSlot& slot = m_yourDeck.at(index - 1);
    slot.img.name = nowPlus ? picture::FlipPlus : picture::FlipMinus;
    slot.lbl.caption = (nowPlus ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(card->value);
    emitChanged();
}

// --- Standing and set results ---

void FrmMain::Stand()
{
    if (!m_core.apply(TableMove::stand(Side::You)))
        return;
    greyMainDeckCards(Side::You, m_yourPlay);
    setTurnControls(false);
    m_game.TCPSend(MessageTag::Stand);
    emitChanged();
    EndTurn();
}

void FrmMain::greyMainDeckCards(Side side, Places& places)
{
    const std::vector<rules::TableCard>& row = m_core.row(side);
    for (std::size_t i = 0; i < row.size() && i < places.size(); ++i) {
        if (!row.at(i).hand)
            places.at(i).img.name = picture::Grey;
    }
}

void FrmMain::Bust(ResultFrom from)
{
    const SetResult result = m_core.lastResult().value_or(SetResult::Tied);
    m_deal.stop();
    m_dealAwaitsRandomness = false;
    m_game.link().peerWatch().stop();
    m_lblResetSwtch = false;
    // No turn buttons while the result is up: the set is over.
    setTurnControls(false);
    setEnabled(false);
    const QString reason = resultReason(result);
    const auto tellPeer = [&] {
        if (from == ResultFrom::ThisTable)
            m_game.TCPSend(MessageTag::Bust, payloadText(mirrored(result)));
        randomnessForNextSet();
    };
    if (result == SetResult::Tied) {
        m_game.PlayWav(sounds::tie);
        tellPeer();
    } else {
        tellPeer();
        const bool won = result == SetResult::Won;
        if (m_core.matchOver()) {
            // The deciding set is told like any other, on the end-of-match screen over the
            // table, whose markers and score now count it.
            emitChanged();
            m_match.finish(won, FrmBust::caption(result), reason);
            return;
        }
        m_game.PlayWav(won ? sounds::win : sounds::lose);
        emitChanged();
    }
    m_match.showBust(FrmBust::caption(result), reason);
}

int FrmMain::yourWins() const { return m_core.wins(Side::You); }

int FrmMain::oppWins() const { return m_core.wins(Side::Opp); }

CardPicture FrmMain::imgOppDeck(int i) const { return { m_core.oppHolds(i) ? QString(picture::Silver) : QString() }; }

// --- Between sets ---

void FrmMain::ResetRound()
{
    for (TablePlace& place : m_yourPlay)
        place = TablePlace { { QString() }, { QString() } };
    for (TablePlace& place : m_oppPlay)
        place = TablePlace { { QString() }, { QString() } };
    m_lblYourTotalTag = false;
    m_core.clearSet();
    yourTotalChanged();
    setLblPTurn(0);
    setTurnControls(false);
    m_game.TCPSend(MessageTag::Reset);
    emitChanged();
}

// --- The peer's moves ---

bool FrmMain::peerMayMove()
{
    if (!m_core.running())
        m_match.startIfDue();
    return m_core.running();
}

bool FrmMain::receiveTurn()
{
    // The peer's buttons come with its card; only a player who has stood passes without one.
    if (!peerMayMove() || !m_core.apply(TableMove::endTurn(Side::Opp)))
        return false;
    // A peer that hands over the turn above twenty has lost the set, whether it says so or not;
    // refusing the turn instead would let it stall the set.
    if (m_core.over(Side::Opp)) {
        Bust(ResultFrom::ThisTable);
        return true;
    }
    m_game.link().peerWatch().stop();
    setLblPTurn(1);
    return true;
}

bool FrmMain::receiveStand()
{
    // Before its card the peer stands only by reaching 20 or with no place left.
    if (!peerMayMove() || !m_core.apply(TableMove::stand(Side::Opp)))
        return false;
    greyMainDeckCards(Side::Opp, m_oppPlay);
    m_game.link().peerWatch().keepWaiting();
    emitChanged();
    return true;
}

bool FrmMain::receiveCard(const CardCode& card)
{
    if (!isMainDeckCard(card) || !peerMayMove())
        return false;
    if (m_match.proven() && m_match.refuse(m_match.proof().checkCard(card.value)))
        return false;
    if (!m_core.apply(TableMove::deal(Side::Opp, valueOnTable(card))))
        return false;
    placeCard(Side::Opp, m_oppPlay, card.text());
    m_game.PlayWav(m_core.over(Side::Opp) ? sounds::bust : sounds::card);
    m_game.link().peerWatch().keepWaiting();
    emitChanged();
    return true;
}

bool FrmMain::receiveHand(const HandPlay& play)
{
    const int slot = play.slot;
    if (!isHandCard(play.card) || slot < 1 || slot > kHandSlots)
        return false;
    if (!peerMayMove())
        return false;
    if (m_match.proven() && m_match.refuse(m_match.proof().checkHand(play)))
        return false;
    // One a turn, from a slot not played before.
    if (!m_core.apply(TableMove::oppHand(slot, *handCardOf(play.card), countsMinus(play.card))))
        return false;
    placeCard(Side::Opp, m_oppPlay, play.card.text());
    m_lblYourTotalTag = lblOppTotal() == kTwenty;
    m_game.PlayWav(sounds::play);
    m_game.link().peerWatch().keepWaiting();
    emitChanged();
    return true;
}

bool FrmMain::receiveBust(SetResult result)
{
    // The peer decides from totals this table mirrors; a result that does not follow from them is refused.
    if (!peerMayMove() || !m_core.apply(TableMove::endSet(Side::Opp, result)))
        return false;
    Bust(ResultFrom::Peer);
    return true;
}

bool FrmMain::receiveReset()
{
    if (m_core.running())
        return false;
    // The peer's continue after a set; before the first set it is part of setting up.
    if (m_match.bust())
        m_game.link().peerWatch().stop();
    m_lblResetSwtch = true;
    emitChanged();
    return true;
}

void FrmMain::receiveRandomness(const DealRandomness& randomness)
{
    if (!m_match.proven() || m_match.refuse(m_match.proof().takeRandomness(randomness)))
        return;
    if (!m_dealAwaitsRandomness)
        return;
    Deal_Timer();
    if (!m_dealAwaitsRandomness)
        m_game.link().peerWatch().stop();
}

void FrmMain::randomnessForNextSet()
{
    if (!m_match.proven() || !m_match.starter() || starts() || m_core.running() || m_core.matchOver())
        return;
    if (const std::optional<DealRandomness> randomness
        = m_match.proof().randomnessForPeer(m_core.turnsBegun(Side::Opp) + 1))
        m_game.TCPSend(MessageTag::Rand, payloadText(*randomness));
}

void FrmMain::receiveDeal(const DealReveal& reveal)
{
    // A set both sides are ready for starts first, so its turns are counted as the peer's are.
    if (m_match.proven() && peerMayMove())
        m_match.refuse(m_match.proof().takeDeal(reveal, m_core.turnsBegun(Side::Opp)));
}

void FrmMain::receiveShow(const SlotReveal& show)
{
    if (m_match.proven())
        m_match.refuse(m_match.proof().takeShow(show));
}

std::optional<SetResult> FrmMain::settleKnownSet()
{
    const std::optional<SetResult> known = m_core.certainResult();
    if (!known || !m_core.apply(TableMove::endSet(yourTurn() ? Side::You : Side::Opp, *known)))
        return std::nullopt;
    m_deal.stop();
    m_dealAwaitsRandomness = false;
    setTurnControls(false);
    setEnabled(false);
    emitChanged();
    return known;
}

// --- What the screen draws ---

QString FrmMain::lblWhoStarts() const { return starterText(m_match.starter()); }

void FrmMain::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emitChanged();
}

bool FrmMain::canEndTurn() const { return m_enabled && m_cmdTurnVisible; }

bool FrmMain::canStand() const { return m_enabled && m_cmdStandVisible; }

void FrmMain::cmdTurn_Click()
{
    if (canEndTurn())
        EndTurn();
}

void FrmMain::cmdStand_Click()
{
    if (canStand())
        Stand();
}

// --- Chat ---

QString FrmMain::txtOutput() const
{
    const ChatLog* log = chatLog();
    return log ? log->text() : QString();
}

ChatLog* FrmMain::chatLog() const { return m_game.link().chatLog(); }

void FrmMain::setTxtSend(const QString& text)
{
    m_txtSend = text;
    emitChanged();
}

void FrmMain::txtSend_KeyPress(int key)
{
    if (key != FrmConnect::kEnterKey)
        return;
    if (FrmConnect* lobby = m_game.link().lobby()) {
        lobby->setTxtSend(m_txtSend);
        lobby->txtSend_KeyPress(FrmConnect::kEnterKey);
    }
    m_txtSend.clear();
    emitChanged();
}

void FrmMain::sendChatLine(const QString& text)
{
    setTxtSend(text);
    txtSend_KeyPress(FrmConnect::kEnterKey);
}
