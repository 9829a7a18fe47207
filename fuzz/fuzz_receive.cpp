// The whole receive path of a headless Game: the fuzzer's bytes arrive in chunks, as the socket
// would hand them over, and go through the pump's cutting and Windows-1252 decoding, the
// catalogue, the dispatcher and every handler.
//
// One target for all starting points keeps CI short; the input says where the game stands:
//   byte 0   the starting point: (byte % 12) % 6 is the phase (lobby, wager, deck screen,
//            table with a set running, end of set, end of match), (byte % 12) / 6 the role
//            (host, joiner)
//   byte 1   the seed of the cards dealt from then on
//   then     chunks: a control byte c, then (c & 63) + 1 bytes that arrive at once; c >> 6 is the
//            number of pump ticks (50 ms each in the game) that pass before the next chunk
// Each phase is reached from a fresh game through the models' own operations and the messages
// a real peer sends, with no socket: the link comes up as the socket's "connected" would bring
// it, and bytes enter where the socket hands them over (MessagePump::dataArrived).

#include "headless_game.h"

#include "app/link.h"
#include "cards/frm_cards.h"
#include "lobby/frm_connect.h"
#include "match/frm_bust.h"
#include "match/frm_end_match.h"
#include "match/frm_main.h"
#include "match/match.h"
#include "net/message_pump.h"
#include "profile/frm_player.h"
#include "wager/frm_wager.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace fuzz;

enum class Phase { Lobby, Wager, Deck, Table, EndOfSet, EndOfMatch };
constexpr int kPhases = 6;

class Session {
public:
    explicit Session(Role role)
        : m_role(role)
    {
    }

    Game& game() { return *m_headless.game; }
    SteeredRandom& random() { return *m_headless.random; }

    void reach(Phase phase)
    {
        link();
        if (phase == Phase::Lobby)
            return;
        wager();
        if (phase == Phase::Wager)
            return;
        deck();
        if (phase == Phase::Deck)
            return;
        table();
        if (phase == Phase::Table)
            return;
        playSet();
        if (phase == Phase::EndOfSet)
            return;
        for (int set = 0; set < 8 && !match().finished(); ++set) {
            nextSet();
            playSet();
        }
        if (!match().finished())
            fail("the end of the match was not reached");
        settle();
    }

    // One message from the peer, handled before this returns.
    void peer(const char* message)
    {
        MessagePump& pump = game().link().pump();
        pump.dataArrived(QByteArray(message) + '\x87');
        for (int i = 0; i < 8 && pump.hasUnhandled(); ++i) {
            pump.tick();
            settle();
        }
    }

private:
    Match& match() { return game().currentOrNewMatch(); }

    // The setup screen's continue, then the link as the socket's "connected" brings it up.
    void link()
    {
        FrmPlayer& setup = game().player();
        setup.setPlayerName(QStringLiteral("Fuzz"));
        setup.selectRole(m_role);
        setup.setAddress(QStringLiteral("localhost"));
        setup.cmdcontinue_Click();
        FrmConnect* lobby = game().link().lobby();
        if (!lobby)
            fail("the lobby did not open");
        // No socket: the host stops listening, the joiner's connection is dropped before it starts.
        lobby->tcpSock().close();
        lobby->TCPConnected();
        // The pump ticks when the harness says so.
        game().link().pump().stop();
        settle();
    }

    void wager()
    {
        // The peer speaks only the older messages: its wagers are allowed, as a player may allow them.
        (void)game().settings().setValue(QStringLiteral("Network/WagerUnproven"), QStringLiteral("on"));
        peer("[Name]Peer");
        peer("[Chat][Peer: 200 credits, 0 wins, 0 losses, 0 disconnects]");
        settle();
        FrmConnect* lobby = game().link().lobby();
        if (!lobby || !lobby->continueVisible())
            fail("the lobby's continue did not appear");
        lobby->cmdcontinue_Click();
        if (m_role == Role::Host) {
            match().wager()->setTxtWager(QStringLiteral("30"));
            match().wager()->cmdcontinue_Click();
        } else {
            peer("[Chat][Peer has continued to the wager screen.]");
            peer("[1p2p]0");
            peer("[Wage]30");
        }
        settle();
    }

    void deck()
    {
        if (m_role == Role::Host) {
            peer("[Acc.]");
        } else {
            // The offer has been on the screen for its moment.
            settle();
            match().wager()->cmdaccept_Click();
        }
        settle(2);
        if (match().wager()->state() != WagerState::Agreed || !match().cards()->buttonVisible(DeckButton::Continue))
            fail("the deck screen was not reached");
    }

    void table()
    {
        match().cards()->cmdcontinue_Click();
        peer("[Rset]");
        peer("[Play]");
        peer("[Chat][Peer is ready to play.]");
        settle(2);
        if (!match().table().setRunning())
            fail("the set did not start");
    }

    // This player stands on its first card; the peer draws a 10 and stands: the peer takes the set.
    void playSet()
    {
        FrmMain& table = match().table();
        for (int step = 0; step < 8 && table.setRunning(); ++step) {
            settle();
            if (table.canStand())
                table.cmdStand_Click();
            else if (!table.yourTurn()) {
                peer("[Card]n10");
                peer("[Stnd]");
                peer("[Turn]");
            }
        }
        settle(2);
        if (table.setRunning() || (!match().bust() && !match().finished()))
            fail("the set did not end");
    }

    void nextSet()
    {
        FrmBust* bust = match().bust();
        if (!bust || !bust->continueVisible())
            fail("the end-of-set screen has no continue");
        bust->cmdcontinue_Click();
        peer("[Rset]");
        settle(2);
        if (!match().table().setRunning())
            fail("the next set did not start");
    }

    Role m_role;
    HeadlessGame m_headless;
};

// The pump, the profile and the lobby stay within their bounds whatever arrived.
void checkInvariants(Game& game)
{
    const MessagePump& pump = game.link().pump();
    if (pump.waitingBytes() > MessagePump::kMaxWaitingBytes
        || pump.waitingMessages() > MessagePump::kMaxWaitingMessages)
        fail("the pump holds more than its bounds");
    const PlayerLists& lists = game.lists();
    if (!lists.isComplete())
        fail("the profile lost a detail or a side-deck slot");
    for (const Detail detail : { Detail::Credits, Detail::Wins, Detail::Losses, Detail::Disconnects }) {
        if (lists.number(detail) < 0)
            fail("a count of the profile went below 0");
    }
    if (FrmConnect* lobby = game.link().lobby(); lobby && lobby->chatLog().lines().size() > ChatLog::kMaxLines)
        fail("the chat log holds more than its bound");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int start = data[0] % (2 * kPhases);
    Session session(start < kPhases ? Role::Host : Role::Join);
    session.reach(Phase(start % kPhases));
    session.random().seed(data[1]);

    Game& game = session.game();
    MessagePump& pump = game.link().pump();
    std::size_t at = 2;
    while (at < size) {
        const std::uint8_t control = data[at++];
        const std::size_t length = std::min<std::size_t>((control & 63) + 1, size - at);
        pump.dataArrived(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(length)));
        at += length;
        for (int tick = 0; tick < control >> 6; ++tick) {
            pump.tick();
            settle();
        }
    }
    // Whatever is still waiting is handled, as the running pump would; a held pump waits on a
    // box that the next pass answers.
    for (std::size_t guard = 4 * size + 64; guard > 0 && pump.hasUnhandled();
         --guard) {
        pump.tick();
        settle();
    }
    settle(4);
    checkInvariants(game);
    return 0;
}
