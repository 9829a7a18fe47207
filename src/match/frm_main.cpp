#include "match/frm_main.h"

#include "app/game.h"
#include "app/link.h"
#include "app/sounds.h"
#include "cards/card_code.h"
#include "cards/card_pictures.h"
#include "match/frm_bust.h"
#include "match/match.h"
#include "net/frm_connect.h"

#include <cstdlib>

namespace {

constexpr int kDealMs = 700;

// Minus and flipped-minus cards count against the total.
int signedValue(const QString& code)
{
    const std::optional<CardCode> card = CardCode::parse(code);
    if (!card)
        return 0;
    const bool minus = card->kind == CardKind::Minus || card->kind == CardKind::FlipMinus;
    return minus ? -card->value : card->value;
}

bool isMainDeck(const QString& code) { return code.startsWith(QLatin1Char('n')); }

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
        slot.flipVisible = code.startsWith(QLatin1Char('g'));
        if (slot.flipVisible)
            slot.lbl.caption = QStringLiteral("+") + code.mid(1);
    }
    emitChanged();
}

// --- The turn cycle ---

bool FrmMain::starts() const
{
    const QString role = m_game.player().role() == Role::Join ? QStringLiteral("1") : QStringLiteral("0");
    return m_match.whoStarts() == role;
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
    m_cmdTurnEnabled = m_cmdStandEnabled = first;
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
        Bust(0, 1);
        return;
    }
    if (m_lblPTurnTag == -2) {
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
    m_game.TCPSend(QStringLiteral("[Turn]"));
    if (m_lblYourTotalTag || m_lblPTurnTag < 0)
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
    if (std::abs(m_lblPTurnTag) != 2) {
        StartTurn();
        return;
    }
    // This player has stood: no card, the turn goes straight back or the set is decided.
    if (m_lblTurnVisible)
        setTurnControls(false);
    if (m_lblPTurnTag == -2) {
        decideBothStood();
        return;
    }
    m_yourTurn = false;
    opponentTurnBegins();
    setLblPTurn(0);
    m_game.TCPSend(QStringLiteral("[Turn]"));
    m_game.PlayWav(sounds::turn);
}

void FrmMain::decideBothStood()
{
    const int own = m_lblYourTotal;
    const int opp = m_lblOppTotal;
    // Standing above twenty loses, however the totals compare.
    if (opp > kTwenty)
        Bust(1, 1);
    else if (own == opp)
        Bust(2, 1);
    else if (opp > own)
        Bust(0, 1);
    else
        Bust(1, 1);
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
    if (visible)
        m_cmdTurnEnabled = m_cmdStandEnabled = true;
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
        if (std::abs(m_lblPTurnTag) != 2)
            Stand();
        return;
    }
    if (std::abs(m_lblPTurnTag) == 2)
        return;
    const int value = qBound(1, int(m_game.random().next() * 10) + 1, 10);
    const QString code = QStringLiteral("n") + QString::number(value);
    placeCard(m_lstYourPlay, m_yourPlay, code);
    m_game.TCPSend(QStringLiteral("[Card]") + code);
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
    m_game.TCPSend(QStringLiteral("[Hand]") + code + QString::number(index));
    const int total = m_lblYourTotal + signedValue(code);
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
    HandSlot& slot = m_yourDeck.at(index - 1);
    QString& code = m_lstYourDeck[index - 1];
    const QString value = code.mid(1);
    const bool nowPlus = code.startsWith(QLatin1Char('h'));
    code = (nowPlus ? QStringLiteral("g") : QStringLiteral("h")) + value;
    slot.img.name = nowPlus ? picture::FlipPlus : picture::FlipMinus;
    slot.lbl.caption = (nowPlus ? QStringLiteral("+") : QStringLiteral("-")) + value;
    emitChanged();
}

// --- Standing and set results ---

void FrmMain::Stand()
{
    if (std::abs(m_lblPTurnTag) == 2)
        return;
    m_lblPTurnTag *= 2;
    greyMainDeckCards(m_lstYourPlay, m_yourPlay);
    setTurnControls(false);
    m_game.TCPSend(QStringLiteral("[Stnd]"));
    emitChanged();
    EndTurn();
}

void FrmMain::greyMainDeckCards(QStringList& play, std::array<TablePlace, kPlaces>& places)
{
    for (int i = 0; i < play.size() && i < kPlaces; ++i) {
        if (isMainDeck(play.at(i)))
            places.at(i).img.name = picture::Grey;
    }
}

void FrmMain::Bust(int win, int triggerCall)
{
    m_deal.stop();
    m_game.link().peerWatch().stop();
    m_setRunning = false;
    m_yourTurn = false;
    m_lblResetSwtch = false;
    // No turn buttons while the result is up: the set is over.
    setTurnControls(false);
    setEnabled(false);
    const bool tell = triggerCall == 1;
    const QString reason = resultReason(win);
    switch (win) {
    case 1:
        if (tell)
            m_game.TCPSend(QStringLiteral("[Bust]0"));
        if (m_yourWins >= kWinsToTakeMatch - 1) {
            m_match.finish(true);
            return;
        }
        m_game.PlayWav(sounds::win);
        ++m_yourWins;
        emitChanged();
        m_match.showBust(FrmBust::kWon, reason);
        return;
    case 2:
        m_game.PlayWav(sounds::tie);
        if (tell)
            m_game.TCPSend(QStringLiteral("[Bust]2"));
        m_match.showBust(FrmBust::kTied, reason);
        return;
    default:
        if (tell)
            m_game.TCPSend(QStringLiteral("[Bust]1"));
        if (m_oppWins >= kWinsToTakeMatch - 1) {
            m_match.finish(false);
            return;
        }
        m_game.PlayWav(sounds::lose);
        ++m_oppWins;
        emitChanged();
        m_match.showBust(FrmBust::kLost, reason);
        return;
    }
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
    m_lblPTurnTag = 1;
    setLblPTurn(0);
    m_lstYourPlay.clear();
    m_lstOppPlay.clear();
    m_yourTurn = false;
    setTurnControls(false);
    m_game.TCPSend(QStringLiteral("[Rset]"));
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
    if (!m_oppDealt && m_lblPTurnTag >= 0)
        return false;
    // A peer that hands over the turn above twenty has lost the set, whether it says so or not;
    // refusing the turn instead would let it stall the set.
    if (m_lblOppTotal > kTwenty) {
        Bust(1, 1);
        return true;
    }
    m_game.link().peerWatch().stop();
    setLblPTurn(1);
    return true;
}

bool FrmMain::receiveStand()
{
    if (!peerMayMove() || m_yourTurn || m_lblPTurnTag < 0)
        return false;
    // Before its card the peer stands only by reaching 20 or with no place left.
    if (!m_oppDealt && m_lblOppTotal != kTwenty && m_lstOppPlay.size() < kPlaces)
        return false;
    greyMainDeckCards(m_lstOppPlay, m_oppPlay);
    m_lblPTurnTag = -m_lblPTurnTag;
    m_game.link().peerWatch().waitForPeer();
    emitChanged();
    return true;
}

bool FrmMain::receiveCard(const QString& code)
{
    if (!isMainDeckCard(code))
        return false;
    if (!peerMayMove() || m_yourTurn || m_lblPTurnTag < 0 || m_oppDealt || m_lstOppPlay.size() >= kPlaces)
        return false;
    m_oppDealt = true;
    placeCard(m_lstOppPlay, m_oppPlay, code);
    m_lblOppTotal += signedValue(code);
    m_game.PlayWav(m_lblOppTotal > kTwenty ? sounds::bust : sounds::card);
    m_game.link().peerWatch().waitForPeer();
    emitChanged();
    return true;
}

bool FrmMain::receiveHand(const QString& payload)
{
    const QString code = payload.left(2);
    const int slot = payload.size() == 3 ? payload.at(2).digitValue() : 0;
    if (!isHandCard(code) || slot < 1 || slot > kHandSlots)
        return false;
    if (!peerMayMove() || m_yourTurn || m_lblPTurnTag < 0 || m_oppPlayedHand || m_lstOppPlay.size() >= kPlaces)
        return false;
    CardPicture& back = m_oppDeck.at(slot - 1);
    if (back.name.isEmpty())
        return false; // that slot was played before
    m_oppPlayedHand = true;
    back.name.clear();
    placeCard(m_lstOppPlay, m_oppPlay, code);
    m_lblOppTotal += signedValue(code);
    m_lblYourTotalTag = m_lblOppTotal == kTwenty;
    m_game.PlayWav(sounds::play);
    m_game.link().peerWatch().waitForPeer();
    emitChanged();
    return true;
}

int FrmMain::expectedPeerResult() const
{
    if (m_lblOppTotal > kTwenty)
        return 1;
    if (m_lblPTurnTag != -2)
        return -1;
    if (m_lblYourTotal == m_lblOppTotal)
        return 2;
    return m_lblYourTotal > m_lblOppTotal ? 1 : 0;
}

bool FrmMain::receiveBust(const QString& digit)
{
    if (digit.size() != 1 || !peerMayMove() || m_yourTurn)
        return false;
    const int win = digit.at(0).digitValue();
    // The peer decides from totals this table mirrors; a result that does not follow from them is refused.
    if (win != expectedPeerResult())
        return false;
    Bust(win, 0);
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

QString FrmMain::lblWhoStarts() const { return m_match.whoStarts(); }

void FrmMain::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emitChanged();
}

bool FrmMain::canEndTurn() const { return m_enabled && m_cmdTurnVisible && m_cmdTurnEnabled; }

bool FrmMain::canStand() const { return m_enabled && m_cmdStandVisible && m_cmdStandEnabled; }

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
    const FrmConnect* lobby = m_game.link().lobby();
    return lobby ? lobby->txtOutput() : QString();
}

ChatLog* FrmMain::chatLog() const
{
    FrmConnect* lobby = m_game.link().lobby();
    return lobby ? &lobby->chatLog() : nullptr;
}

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
