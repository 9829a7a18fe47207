#include "match/frm_main.h"

#include "app/game.h"
#include "app/link.h"
#include "app/sounds.h"
#include "cards/card_pictures.h"
#include "common/card_code.h"
#include "lobby/frm_connect.h"
#include "match/frm_bust.h"
#include "match/match.h"
#include "net/chat_log.h"
#include "net/message_catalogue.h"

using rules::kHandSlots;
using rules::kPlaces;
using rules::kTwenty;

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

// The "[Bust]" digit is the receiver's result: "0" lost, "1" won, "2" tied.
QString bustDigit(SetResult receiverResult)
{
    switch (receiverResult) {
    case SetResult::Lost:
        return QStringLiteral("0");
    case SetResult::Won:
        return QStringLiteral("1");
    case SetResult::Tied:
        break;
    }
    return QStringLiteral("2");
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
    for (CardPicture& back : m_oppDeck)
        back.name = picture::Silver;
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
    m_setRunning = true;
    const bool first = starts();
    m_yourTurn = first;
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
    m_lstYourPlayTag = false;
    if (m_lblYourTotal > kTwenty) {
        Bust(SetResult::Lost, ResultFrom::ThisTable);
        return;
    }
    if (bothStood()) {
        decideBothStood();
        return;
    }
    for (HandSlot& slot : m_yourDeck)
        slot.enabled = false;
    setTurnControls(false);
    m_shpOppTurn = true;
    m_shpYourTurn = false;
    m_yourTurn = false;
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
    m_yourTurn = true;
    if (!youStood()) {
        StartTurn();
        return;
    }
    // This player has stood: no card, the turn goes straight back or the set is decided.
    if (m_lblTurnVisible)
        setTurnControls(false);
    if (bothStood()) {
        decideBothStood();
        return;
    }
    m_yourTurn = false;
    opponentTurnBegins();
    setLblPTurn(0);
    m_game.TCPSend(MessageTag::Turn);
    m_game.PlayWav(sounds::turn);
}

void FrmMain::decideBothStood() { Bust(standingResult(), ResultFrom::ThisTable); }

SetResult FrmMain::standingResult() const
{
    const int own = m_lblYourTotal;
    const int opp = m_lblOppTotal;
    // Standing above twenty loses, however the totals compare.
    if (opp > kTwenty)
        return SetResult::Won;
    if (own == opp)
        return SetResult::Tied;
    return opp > own ? SetResult::Lost : SetResult::Won;
}

void FrmMain::opponentTurnBegins()
{
    m_oppDealt = false;
    m_oppPlayedHand = false;
    m_game.link().peerWatch().waitForPeer();
}

void FrmMain::setTurnControls(bool visible)
{
    m_cmdTurnVisible = m_lblTurnVisible = m_lblStandVisible = m_cmdStandVisible = visible;
}

// --- Dealing ---

void FrmMain::Deal_Timer()
{
    m_deal.stop();
    // Nothing more is dealt once the link is going: the peer would never see the card.
    if (!m_setRunning || m_game.link().linkEnding())
        return;
    if (m_lstYourPlay.size() >= kPlaces) {
        // No place for a tenth card: the player stands rather than being left without a move.
        if (!youStood())
            Stand();
        return;
    }
    if (youStood())
        return;
    const int drawn = rules::kMainDeckLow + int(m_game.random().next() * rules::kMainDeckValues);
    const int value = qBound(rules::kMainDeckLow, drawn, rules::kMainDeckHigh);
    const QString code = CardCode { CardKind::Main, value }.text();
    placeCard(m_lstYourPlay, m_yourPlay, code);
    m_game.TCPSend(MessageTag::Card, code);
    setLblYourTotal(m_lblYourTotal + value);
    const int total = m_lblYourTotal;
    m_game.PlayWav(total > kTwenty ? sounds::bust : sounds::card);
    if (total != kTwenty)
        setTurnControls(true);
    emitChanged();
}

void FrmMain::placeCard(QStringList& play, std::array<TablePlace, kPlaces>& places, const QString& code)
{
    play.append(code);
    TablePlace& place = places.at(play.size() - 1);
    m_game.DrawCard(place.img, code, place.lbl);
}

void FrmMain::setLblYourTotal(int total)
{
    m_lblYourTotal = total;
    emitChanged();
    lblYourTotal_Change();
}

void FrmMain::lblYourTotal_Change()
{
    if (m_lblYourTotal == kTwenty)
        Stand();
}

// --- Hand cards ---

bool FrmMain::canPlay(int index) const
{
    if (index < 1 || index > kHandSlots || !m_enabled)
        return false;
    const HandSlot& slot = m_yourDeck.at(index - 1);
    // One hand card a turn, and none once the row is full.
    return slot.enabled && slot.img.visible && index <= m_lstYourDeck.size() && !m_lstYourPlayTag
        && m_lstYourPlay.size() < kPlaces;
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
    m_game.PlayWav(sounds::play);
    m_lstYourPlayTag = true;
    placeCard(m_lstYourPlay, m_yourPlay, code);
    m_game.TCPSend(MessageTag::Hand, code + QString::number(index));
    const int total = m_lblYourTotal + valueOnTable(code);
    // Reaching 20 with a hand card is heard as the card alone: the stand's turn sound is skipped,
    // here and on the peer's table.
    m_lblYourTotalTag = total == kTwenty;
    setLblYourTotal(total);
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
    if (youStood())
        return;
    m_standState = oppStood() ? StandState::BothStood : StandState::YouStood;
    greyMainDeckCards(m_lstYourPlay, m_yourPlay);
    setTurnControls(false);
    m_game.TCPSend(MessageTag::Stand);
    emitChanged();
    EndTurn();
}

void FrmMain::greyMainDeckCards(QStringList& play, std::array<TablePlace, kPlaces>& places)
{
    for (int i = 0; i < play.size() && i < kPlaces; ++i) {
        if (isMainDeckCard(play.at(i)))
            places.at(i).img.name = picture::Grey;
    }
}

void FrmMain::Bust(SetResult result, ResultFrom from)
{
    m_deal.stop();
    m_game.link().peerWatch().stop();
    m_setRunning = false;
    m_yourTurn = false;
    m_lblResetSwtch = false;
    m_lastSetResult = result;
    // No turn buttons while the result is up: the set is over.
    setTurnControls(false);
    setEnabled(false);
    const QString reason = resultReason(result);
    const auto tellPeer = [&] {
        if (from == ResultFrom::ThisTable)
            m_game.TCPSend(MessageTag::Bust, bustDigit(mirrored(result)));
    };
    if (result == SetResult::Tied) {
        m_game.PlayWav(sounds::tie);
        tellPeer();
    } else {
        tellPeer();
        const bool won = result == SetResult::Won;
        int& wins = won ? m_yourWins : m_oppWins;
        // The deciding set lights no marker: the end of the match stands in for it.
        if (wins >= rules::kWinsToTakeMatch - 1) {
            m_match.finish(won);
            return;
        }
        m_game.PlayWav(won ? sounds::win : sounds::lose);
        ++wins;
        emitChanged();
    }
    m_match.showBust(FrmBust::caption(result), reason);
}

bool FrmMain::imgYourWins(int i) const { return i >= 1 && i <= m_yourWins; }

bool FrmMain::imgOppWins(int i) const { return i >= 1 && i <= m_oppWins; }

// --- Between sets ---

void FrmMain::ResetRound()
{
    for (TablePlace& place : m_yourPlay)
        place = TablePlace { { QString() }, { QString() } };
    for (TablePlace& place : m_oppPlay)
        place = TablePlace { { QString() }, { QString() } };
    m_lblYourTotalTag = false;
    setLblYourTotal(0);
    m_lblOppTotal = 0;
    m_standState = StandState::Nobody;
    setLblPTurn(0);
    m_lstYourPlay.clear();
    m_lstOppPlay.clear();
    m_yourTurn = false;
    setTurnControls(false);
    m_game.TCPSend(MessageTag::Reset);
    emitChanged();
}

// --- The peer's moves ---

bool FrmMain::peerMayMove()
{
    if (!m_setRunning)
        m_match.startIfDue();
    return m_setRunning;
}

bool FrmMain::receiveTurn()
{
    if (!peerMayMove() || m_yourTurn)
        return false;
    // The peer's buttons come with its card; only a player who has stood passes without one.
    if (!m_oppDealt && !oppStood())
        return false;
    // A peer that hands over the turn above twenty has lost the set, whether it says so or not;
    // refusing the turn instead would let it stall the set.
    if (m_lblOppTotal > kTwenty) {
        Bust(SetResult::Won, ResultFrom::ThisTable);
        return true;
    }
    m_game.link().peerWatch().stop();
    setLblPTurn(1);
    return true;
}

bool FrmMain::receiveStand()
{
    if (!peerMayMove() || m_yourTurn || oppStood())
        return false;
    // Before its card the peer stands only by reaching 20 or with no place left.
    if (!m_oppDealt && m_lblOppTotal != kTwenty && m_lstOppPlay.size() < kPlaces)
        return false;
    greyMainDeckCards(m_lstOppPlay, m_oppPlay);
    m_standState = youStood() ? StandState::BothStood : StandState::OppStood;
    m_game.link().peerWatch().waitForPeer();
    emitChanged();
    return true;
}

bool FrmMain::receiveCard(const CardCode& card)
{
    if (!isMainDeckCard(card))
        return false;
    if (!peerMayMove() || m_yourTurn || oppStood() || m_oppDealt || m_lstOppPlay.size() >= kPlaces)
        return false;
    m_oppDealt = true;
    placeCard(m_lstOppPlay, m_oppPlay, card.text());
    m_lblOppTotal += valueOnTable(card);
    m_game.PlayWav(m_lblOppTotal > kTwenty ? sounds::bust : sounds::card);
    m_game.link().peerWatch().waitForPeer();
    emitChanged();
    return true;
}

bool FrmMain::receiveHand(const HandPlay& play)
{
    const int slot = play.slot;
    if (!isHandCard(play.card) || slot < 1 || slot > kHandSlots)
        return false;
    if (!peerMayMove() || m_yourTurn || oppStood() || m_oppPlayedHand || m_lstOppPlay.size() >= kPlaces)
        return false;
    CardPicture& back = m_oppDeck.at(slot - 1);
    if (back.name.isEmpty())
        return false; // that slot was played before
    m_oppPlayedHand = true;
    back.name.clear();
    placeCard(m_lstOppPlay, m_oppPlay, play.card.text());
    m_lblOppTotal += valueOnTable(play.card);
    m_lblYourTotalTag = m_lblOppTotal == kTwenty;
    m_game.PlayWav(sounds::play);
    m_game.link().peerWatch().waitForPeer();
    emitChanged();
    return true;
}

// The result a peer's "[Bust]" may give this table now; none while the set is not decided.
std::optional<SetResult> FrmMain::expectedPeerResult() const
{
    if (m_lblOppTotal > kTwenty)
        return SetResult::Won;
    if (!bothStood())
        return std::nullopt;
    return standingResult();
}

bool FrmMain::receiveBust(SetResult result)
{
    if (!peerMayMove() || m_yourTurn)
        return false;
    // The peer decides from totals this table mirrors; a result that does not follow from them is refused.
    if (result != expectedPeerResult())
        return false;
    Bust(result, ResultFrom::Peer);
    return true;
}

bool FrmMain::receiveReset()
{
    if (m_setRunning)
        return false;
    // The peer's continue after a set; before the first set it is part of setting up.
    if (m_match.bust())
        m_game.link().peerWatch().stop();
    m_lblResetSwtch = true;
    emitChanged();
    return true;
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
