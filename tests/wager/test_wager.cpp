// The wager negotiation between two games over loopback, and against a bare socket that sends
// offers and acceptances at the wrong moment; the wagers refused with a peer that cannot prove its
// cards or a profile that cannot be saved, and an offer switched under the accept button.

#include "app/game_settings.h"
#include "linked_players.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace linked;

Q_DECLARE_METATYPE(WagerState)

namespace {

// The games' clock runs at the test platform's scale.
int scaled(int designMs) { return Timing(0.05).interval(designMs); }

// Longer than an offer takes to become acceptable: a refusal that still holds then is no wait.
void waitPastTheMoment() { QTest::qWait(3 * scaled(FrmWager::kOfferSeenMs)); }

bool allowUnproven(Player& player, const QString& value)
{
    return player.game->settings().setValue(QStringLiteral("Network/WagerUnproven"), value);
}

// The host proves its cards; the joiner is a copy that speaks only the older messages.
using ProvenHostPair = PairOf<Player, OlderGame>;

const QString kUnprovenRefusal
    = QStringLiteral("This opponent's game cannot prove its cards. Only a match for 0 credits can be played.");

} // namespace

class TestWager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stateTableOnBothSides();
    void receiverCredits_data();
    void receiverCredits();
    void zeroWager();
    void offerWhileJoinerInLobby_data();
    void offerWhileJoinerInLobby();
    void peerOutOfTurnAtTheHost();
    void peerOutOfTurnAtTheJoiner();
    void unprovenPeer_data();
    void unprovenPeer();
    void proofNotYetDecided();
    void unsaveableProfile_data();
    void unsaveableProfile();
    void refusalLiftsOnceSaved();
    void switchedOffer();
};

void TestWager::stateTableOnBothSides()
{
    Pair pair;
    QVERIFY(pair.greeted());
    QVERIFY(pair.ann.start());
    QVERIFY(pair.bob.start());
    FrmWager& ann = pair.ann.wager();
    FrmWager& bob = pair.bob.wager();

    // The host opens with "0" and an offer; the joiner waits with a closed field.
    QCOMPARE(ann.state(), WagerState::Editing);
    QCOMPARE(ann.txtWager(), QStringLiteral("0"));
    QCOMPARE(ann.offerShow(), ButtonShow::Shown);
    QCOMPARE(ann.offerCaption(), QStringLiteral("offer"));
    QCOMPARE(ann.lblCredits(), QStringLiteral("200"));
    QCOMPARE(bob.state(), WagerState::Waiting);
    QCOMPARE(bob.txtWager(), QStringLiteral("?"));
    QVERIFY(!bob.txtWagerEnabled());
    QCOMPARE(bob.offerShow(), ButtonShow::CaptionOnly);
    QCOMPARE(bob.offerCaption(), QStringLiteral("Waiting..."));
    QVERIFY(!bob.acceptVisible());
    QVERIFY(pair.ann.game->isShowing(Screen::Wager) && pair.ann.game->isShowing(Screen::Cards));
    QVERIFY(!pair.ann.cards().enabled());
    // Nothing to click while waiting.
    bob.setTxtWager("5");
    bob.cmdcontinue_Click();
    QCOMPARE(bob.txtWager(), QStringLiteral("?"));

    // 12.7 leaves as 12, in the offer and in the chat line.
    ann.setTxtWager("12.7");
    QCOMPARE(ann.offerShow(), ButtonShow::Shown);
    ann.cmdcontinue_Click();
    QCOMPARE(ann.txtWager(), QStringLiteral("12"));
    QCOMPARE(ann.state(), WagerState::Waiting);
    QVERIFY(!ann.txtWagerEnabled());
    QCOMPARE(ann.offerShow(), ButtonShow::CaptionOnly);
    QCOMPARE(ann.offerCaption(), QStringLiteral("Waiting..."));
    QCOMPARE(pair.ann.sounds->played.last(), QStringLiteral("click.wav"));
    QTRY_COMPARE(bob.state(), WagerState::Considering);
    QCOMPARE(bob.txtWager(), QStringLiteral("12"));
    QVERIFY(bob.txtWagerEnabled());
    QVERIFY(bob.acceptVisible());
    QCOMPARE(bob.offerShow(), ButtonShow::Shown);
    QCOMPARE(bob.offerCaption(), QStringLiteral("counter"));
    QCOMPARE(pair.bob.sounds->played.last(), QStringLiteral("beep.wav"));
    QTRY_COMPARE(pair.bob.chat().value(0), QStringLiteral("[Ann proposes a wager of 12.]"));
    QVERIFY(pair.ann.chat().contains(QStringLiteral("[Ann proposes a wager of 12.]")));

    // Editing the received amount, even back to the same value, leaves only "counter".
    bob.setTxtWager("12");
    QCOMPARE(bob.state(), WagerState::Editing);
    QVERIFY(!bob.acceptVisible());
    QCOMPARE(bob.offerShow(), ButtonShow::Shown);
    bob.cmdaccept_Click();
    QCOMPARE(bob.state(), WagerState::Editing);
    for (const auto& [typed, shown] :
        { std::pair { "-3", false }, { "201", false }, { "abc", true }, { "200", true } }) {
        bob.setTxtWager(typed);
        QCOMPARE(bob.offerShow() == ButtonShow::Shown, shown);
    }
    bob.setTxtWager("-3");
    bob.txtWager_LostFocus();
    QCOMPARE(bob.txtWager(), QStringLiteral("0"));
    bob.setTxtWager("15.9");
    bob.cmdcontinue_Click();
    QCOMPARE(bob.state(), WagerState::Waiting);
    QTRY_COMPARE(ann.state(), WagerState::Considering);
    QCOMPARE(ann.txtWager(), QStringLiteral("15"));
    QCOMPARE(ann.offerCaption(), QStringLiteral("counter"));

    // Either side may accept, once the offer has been on the screen for its moment: both pay
    // once, save, and the deck screen takes over.
    QVERIFY(pair.ann.acceptOffer());
    // Confirm comes with the agreement, not after a wait it does not explain.
    QVERIFY(pair.ann.cards().buttonVisible(DeckButton::Continue));
    QTRY_COMPARE(bob.state(), WagerState::Agreed);
    for (Player* player : { &pair.ann, &pair.bob }) {
        Game& game = *player->game;
        QCOMPARE(game.lists().number(Detail::Credits), 185);
        QCOMPARE(game.currentOrNewMatch().stake(), qint64(15));
        QVERIFY(game.link().matchUnderWay());
        QVERIFY(!game.isShowing(Screen::Wager));
        QVERIFY(player->cards().enabled());
        QCOMPARE(player->cards().lblWager(), QStringLiteral("15"));
        QCOMPARE(player->cards().lblCredits(), QStringLiteral("185"));
        QCOMPARE(player->saved()->lstPlayerDetails.at(int(Detail::Credits)), QStringLiteral("185"));
    }
    QTRY_VERIFY(pair.ann.cards().buttonVisible(DeckButton::Continue));
    for (Player* player : { &pair.ann, &pair.bob })
        QVERIFY(player->chat().contains(QStringLiteral("[The wager is agreed: 15 credits.]")));
    // Nothing of the negotiation moves once agreed.
    ann.cmdaccept_Click();
    QCOMPARE(pair.ann.game->lists().number(Detail::Credits), 185);
}

void TestWager::receiverCredits_data()
{
    QTest::addColumn<qint64>("credits");
    QTest::addColumn<QString>("offer");
    QTest::addColumn<bool>("accept");
    QTest::newRow("all the receiver's credits") << qint64(50) << "50" << true;
    QTest::newRow("one credit more") << qint64(50) << "51" << false;
    QTest::newRow("nothing against nothing") << qint64(0) << "0" << true;
}

void TestWager::receiverCredits()
{
    QFETCH(qint64, credits);
    QFETCH(QString, offer);
    QFETCH(bool, accept);
    Pair pair;
    QVERIFY(pair.greeted());
    pair.bob.game->lists().setNumber(Detail::Credits, credits);
    pair.bob.boxes->yesNoAnswer = BoxAnswer::No;
    QVERIFY(pair.ann.start());
    QVERIFY(pair.bob.start());
    FrmWager& bob = pair.bob.wager();
    pair.ann.wager().setTxtWager(offer);
    pair.ann.wager().cmdcontinue_Click();
    QTRY_COMPARE(bob.state(), WagerState::Considering);
    QCOMPARE(bob.acceptVisible(), accept);
    QCOMPARE(bob.offerShow() == ButtonShow::Shown, accept);
    // Without a button the player is told why.
    QCOMPARE(bob.hint(),
        accept ? QString()
               : QStringLiteral("You have only %1 credits: type a smaller amount to counter.").arg(credits));
    if (!accept) {
        bob.cmdaccept_Click();
        QCOMPARE(bob.state(), WagerState::Considering);
        // A smaller amount can still be offered back.
        bob.setTxtWager(QString::number(credits));
        QCOMPARE(bob.offerShow(), ButtonShow::Shown);
        QCOMPARE(bob.hint(), QString());
        return;
    }
    QVERIFY(pair.bob.acceptOffer());
    QCOMPARE(pair.bob.game->lists().number(Detail::Credits), credits - offer.toInt());
}

void TestWager::zeroWager()
{
    Pair pair;
    QVERIFY(pair.greeted());
    QVERIFY(pair.ann.start());
    QVERIFY(pair.bob.start());
    pair.ann.wager().cmdcontinue_Click();
    QTRY_COMPARE(pair.bob.wager().state(), WagerState::Considering);
    QVERIFY(pair.bob.acceptOffer());
    QTRY_COMPARE(pair.ann.wager().state(), WagerState::Agreed);
    for (Player* player : { &pair.ann, &pair.bob }) {
        QCOMPARE(player->game->lists().number(Detail::Credits), 200);
        QVERIFY(player->game->link().matchUnderWay());
        QCOMPARE(player->game->currentOrNewMatch().stake(), qint64(0));
    }
}

void TestWager::offerWhileJoinerInLobby_data()
{
    QTest::addColumn<qint64>("credits");
    QTest::addColumn<QString>("offer");
    QTest::newRow("fewer credits than the initial 100") << qint64(5) << "50";
    QTest::newRow("more credits than the initial 100") << qint64(500) << "150";
}

void TestWager::offerWhileJoinerInLobby()
{
    QFETCH(qint64, credits);
    QFETCH(QString, offer);
    Pair pair;
    QVERIFY(pair.greeted());
    pair.ann.game->lists().setNumber(Detail::Credits, 1000);
    pair.bob.game->lists().setNumber(Detail::Credits, credits);
    QVERIFY(pair.ann.start());
    pair.ann.wager().setTxtWager(offer);
    pair.ann.wager().cmdcontinue_Click();
    QTRY_VERIFY(pair.bob.game->currentMatch() && pair.bob.game->currentMatch()->wager()
        && pair.bob.wager().state() == WagerState::Considering);
    FrmWager& bob = pair.bob.wager();
    QVERIFY(pair.bob.game->isShowing(Screen::Connect));
    // Nothing can be accepted from the lobby.
    bob.cmdaccept_Click();
    QCOMPARE(bob.state(), WagerState::Considering);

    // The offer is seen only from the wager screen on: its time in the lobby does not count.
    waitPastTheMoment();
    QVERIFY(pair.bob.start());
    const bool affordable = credits >= offer.toInt();
    QCOMPARE(bob.lblCredits(), QString::number(credits));
    QCOMPARE(bob.acceptVisible(), affordable);
    QCOMPARE(bob.offerShow() == ButtonShow::Shown, affordable);
    QVERIFY(!bob.acceptReady());
    if (affordable)
        QTRY_VERIFY(bob.acceptReady());
    bob.cmdaccept_Click();
    QCOMPARE(bob.state() == WagerState::Agreed, affordable);
    if (affordable)
        QTRY_COMPARE(pair.ann.game->lists().number(Detail::Credits), 1000 - offer.toInt());
    QCOMPARE(pair.bob.game->lists().number(Detail::Credits), affordable ? credits - offer.toInt() : credits);
}

void TestWager::peerOutOfTurnAtTheHost()
{
    WithRawPeer link(Role::Host);
    QVERIFY(link.linked());
    Player& ann = link.player;
    QVERIFY(ann.start());
    FrmWager& wager = ann.wager();

    // Before the host has offered, nothing of the peer's counts.
    QVERIFY(link.send("[Acc.]\x87[Wage]30\x87"));
    QCOMPARE(wager.state(), WagerState::Editing);
    QCOMPARE(wager.txtWager(), QStringLiteral("0"));
    QVERIFY(!ann.game->link().matchUnderWay());

    wager.setTxtWager("20");
    wager.cmdcontinue_Click();
    QTRY_VERIFY(link.received().contains("[Wage]20\x87[Chat][Ann proposes a wager of 20.]\x87"));
    // A counter is fair; accepting it back while this side considers is not.
    QVERIFY(link.send("[Wage]5\x87[Acc.]\x87"));
    QCOMPARE(wager.state(), WagerState::Considering);
    QCOMPARE(wager.txtWager(), QStringLiteral("5"));
    QCOMPARE(ann.game->lists().number(Detail::Credits), 200);

    wager.setTxtWager("20");
    wager.cmdcontinue_Click();
    QVERIFY(link.send("[Acc.]\x87"));
    QCOMPARE(wager.state(), WagerState::Agreed);
    QCOMPARE(ann.game->lists().number(Detail::Credits), 180);
    // Once agreed, neither a second acceptance nor a late offer moves anything.
    QVERIFY(link.send("[Acc.]\x87[Wage]7\x87[Acc.]\x87"));
    QCOMPARE(ann.game->lists().number(Detail::Credits), 180);
    QCOMPARE(ann.game->currentOrNewMatch().stake(), qint64(20));
    QVERIFY(ann.boxes->shown.isEmpty());
}

void TestWager::peerOutOfTurnAtTheJoiner()
{
    WithRawPeer link(Role::Join);
    QVERIFY(link.linked());
    Player& bob = link.player;
    QVERIFY(bob.start());
    FrmWager& wager = bob.wager();

    // An acceptance of an offer never made.
    QVERIFY(link.send("[Acc.]\x87"));
    QCOMPARE(wager.state(), WagerState::Waiting);
    QCOMPARE(bob.game->lists().number(Detail::Credits), 200);

    // An absurd offer: held as the largest amount, never acceptable.
    QVERIFY(link.send("[Wage]99999999999999999999\x87"));
    QCOMPARE(wager.state(), WagerState::Considering);
    QCOMPARE(wager.txtWager(), QStringLiteral("2000000000"));
    QVERIFY(!wager.acceptVisible());
    QCOMPARE(wager.offerShow(), ButtonShow::Hidden);
    wager.cmdcontinue_Click();
    QCOMPARE(wager.state(), WagerState::Considering);
    // Settling it is refused outright, whoever asks.
    QVERIFY(!wager.Acceptwager());
    QCOMPARE(bob.game->lists().number(Detail::Credits), 200);
    QVERIFY(!bob.game->link().matchUnderWay());

    // An amount above the credits cannot be offered either.
    wager.setTxtWager("201");
    wager.cmdcontinue_Click();
    QCOMPARE(wager.state(), WagerState::Editing);
    wager.setTxtWager("20");
    wager.cmdcontinue_Click();
    QTRY_VERIFY(link.received().contains("[Wage]20\x87"));
    QVERIFY(!link.received().contains("[Wage]201"));
    QVERIFY(link.send("[Acc.]\x87"));
    QCOMPARE(wager.state(), WagerState::Agreed);
    QCOMPARE(bob.game->lists().number(Detail::Credits), 180);
    QVERIFY(bob.game->link().matchUnderWay());
}

// With a peer that cannot prove its cards, nothing above 0 can be offered, countered or accepted,
// unless the setting allows it; the match is agreed for 0.
void TestWager::unprovenPeer_data()
{
    QTest::addColumn<QString>("setting"); // Network/WagerUnproven; empty: not set
    QTest::addColumn<bool>("allowed");
    QTest::newRow("not set") << "" << false;
    QTest::newRow("off") << "off" << false;
    QTest::newRow("not a yes") << "maybe" << false;
    QTest::newRow("on") << "on" << true;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow(" Yes ") << " Yes " << true;
    // As the settings window stores it.
    QTest::newRow("settings window") << "window" << true;
}

void TestWager::unprovenPeer()
{
    QFETCH(QString, setting);
    QFETCH(bool, allowed);
    ProvenHostPair pair;
    if (setting == QLatin1String("window"))
        QVERIFY(!game_settings::setSwitch(pair.ann.game->settings(), game_settings::kWagerUnproven, true));
    else if (!setting.isEmpty())
        QVERIFY(allowUnproven(pair.ann, setting));
    QVERIFY(pair.greeted());
    QTRY_COMPARE(pair.ann.game->link().peerProof(), PeerProof::Unproven);
    QVERIFY(pair.ann.start());
    QVERIFY(pair.bob.start());
    FrmWager& ann = pair.ann.wager();
    FrmWager& bob = pair.bob.wager();
    QCOMPARE(ann.refusal(), allowed ? QString() : kUnprovenRefusal);
    QCOMPARE(ann.largestStake(), allowed ? 200 : 0);

    // The host's own offer.
    ann.setTxtWager("30");
    QCOMPARE(ann.offerShow() == ButtonShow::Shown, allowed);
    QCOMPARE(ann.hint(), allowed ? QString() : QStringLiteral("Type 0 to offer."));
    ann.cmdcontinue_Click();
    if (allowed) {
        QVERIFY(pair.bob.acceptOffer());
        QTRY_COMPARE(ann.state(), WagerState::Agreed);
        QCOMPARE(pair.ann.game->lists().number(Detail::Credits), 170);
        return;
    }
    QCOMPARE(ann.state(), WagerState::Editing);
    ann.setTxtWager("0");
    QCOMPARE(ann.hint(), QString());
    ann.cmdcontinue_Click();
    // The peer's counter above 0 is shown, and cannot be accepted, even after its moment.
    QTRY_COMPARE(bob.state(), WagerState::Considering);
    bob.setTxtWager("25");
    bob.cmdcontinue_Click();
    QTRY_COMPARE(ann.state(), WagerState::Considering);
    QCOMPARE(ann.txtWager(), QStringLiteral("25"));
    QCOMPARE(ann.refusal(), kUnprovenRefusal);
    QVERIFY(!ann.acceptVisible());
    QCOMPARE(ann.offerShow(), ButtonShow::Hidden);
    QCOMPARE(ann.hint(), QStringLiteral("Type 0 to counter."));
    waitPastTheMoment();
    ann.cmdaccept_Click();
    QCOMPARE(ann.state(), WagerState::Considering);
    // Countered with 0, the match is played for nothing.
    ann.setTxtWager("0");
    QCOMPARE(ann.offerShow(), ButtonShow::Shown);
    ann.cmdcontinue_Click();
    QTRY_COMPARE(bob.state(), WagerState::Considering);
    QVERIFY(pair.bob.acceptOffer());
    QTRY_COMPARE(ann.state(), WagerState::Agreed);
    for (Player* player : { static_cast<Player*>(&pair.ann), static_cast<Player*>(&pair.bob) }) {
        QCOMPARE(player->game->currentOrNewMatch().stake(), qint64(0));
        QCOMPARE(player->game->lists().number(Detail::Credits), 200);
        QVERIFY(player->game->link().matchUnderWay());
    }
    QCOMPARE(ann.refusal(), QString()); // agreed: nothing left to explain
}

// Until the message after the peer's name has come, the peer is taken as one that cannot prove
// its cards; once it says it proves them, the stake opens on the screen as it shows.
void TestWager::proofNotYetDecided()
{
    WithRawPeer link(Role::Host, false);
    QVERIFY(link.linked());
    Player& ann = link.player;
    QVERIFY(ann.start());
    FrmWager& wager = ann.wager();
    QCOMPARE(ann.game->link().peerProof(), PeerProof::Unknown);
    QCOMPARE(wager.refusal(), kUnprovenRefusal);
    wager.setTxtWager("30");
    QCOMPARE(wager.offerShow(), ButtonShow::Hidden);
    QSignalSpy changed(&wager, &FrmWager::changed);

    QVERIFY(link.send("[Fair]1\x87"));
    QCOMPARE(ann.game->link().peerProof(), PeerProof::Proven);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(wager.refusal(), QString());
    QCOMPARE(wager.offerShow(), ButtonShow::Shown);
    wager.cmdcontinue_Click();
    QTRY_VERIFY(link.received().contains("[Wage]30\x87"));
}

// A stake whose save cannot reach the disk is refused with what cannot be saved and where; a
// profile that saves is never refused.
void TestWager::unsaveableProfile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // {folder} and {settings} stand for the paths
    QTest::addColumn<bool>("asRoot"); // whether the fault can be made while running as root

    QTest::newRow("saves fine") << "none" << "" << true;
    QTest::newRow("settings file blocked")
        << "settings blocked" << "Your profile cannot be saved: the settings file {settings} cannot be written." << true;
    QTest::newRow("settings lock in the way")
        << "settings lock" << "Your profile cannot be saved: the settings file {settings} cannot be written while "
                              "{settings}.lock is not a file: remove it." << true;
    QTest::newRow("settings file read-only")
        << "settings read-only" << "Your profile cannot be saved: the settings file {settings} cannot be written."
        << false;
    QTest::newRow("folder read-only")
        << "folder read-only" << "Your profile cannot be saved: the folder {folder} is read-only." << false;
    QTest::newRow("the continue's save failed: disk full")
        << "save failed" << "Your profile could not be saved: the disk holding {folder} is full." << true;
}

void TestWager::unsaveableProfile()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QFETCH(bool, asRoot);
    if (!asRoot && ::geteuid() == 0)
        QSKIP("root writes whatever the permissions say");

    Pair pair;
    QVERIFY(pair.greeted());
    Player& bob = pair.bob;
    const QString folder = bob.platform.dir.path();
    const QString settings = bob.platform.settingsPath();
    // The settings file as a run leaves it.
    QVERIFY(bob.game->settings().setValue(QStringLiteral("Setup/Written"), QStringLiteral("1")));
    if (fault == "settings blocked")
        QVERIFY(blockSettings(settings));
    if (fault == "settings lock")
        QVERIFY(QDir().mkdir(settings + QStringLiteral(".lock")));
    if (fault == "settings read-only")
        QVERIFY(QFile::setPermissions(settings, QFile::ReadOwner));
    if (fault == "folder read-only")
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0500) == 0);
    // The archiver reports a full disk: the profile, never saved before, fails its first save, the
    // one the lobby's continue makes before any stake is offered.
    if (fault == "save failed")
        bob.platform.installScriptArchiver("exit 3");
    QVERIFY(pair.ann.start());
    QVERIFY(bob.start());
    QTRY_VERIFY(bob.game->archive().isIdle());
    pair.ann.wager().setTxtWager("30");
    pair.ann.wager().cmdcontinue_Click();
    QTRY_COMPARE(bob.wager().state(), WagerState::Considering);
    FrmWager& wager = bob.wager();
    const QString refusal = reason.isEmpty()
        ? QString()
        : reason.replace("{folder}", folder).replace("{settings}", settings) + QStringLiteral(" ") + FrmWager::kOnlyZero;
    QCOMPARE(wager.refusal(), refusal);
    // Refused exactly when the save at the agreement fails.
    const auto saveFailedAtAgreement = [&bob] {
        return QTest::qWaitFor([&bob] { return bob.game->archive().isIdle(); })
            && !bob.boxes->texts().filter(QStringLiteral("could not be saved")).isEmpty();
    };
    if (refusal.isEmpty()) {
        QVERIFY(bob.acceptOffer());
        QCOMPARE(bob.game->currentOrNewMatch().stake(), qint64(30));
        QVERIFY(!saveFailedAtAgreement());
        return;
    }
    bob.boxes->shown.clear();
    // Neither the offer nor a counter above 0 is taken.
    QVERIFY(!wager.acceptVisible());
    waitPastTheMoment();
    wager.cmdaccept_Click();
    wager.setTxtWager("10");
    wager.cmdcontinue_Click();
    QCOMPARE(wager.state(), WagerState::Editing);
    QCOMPARE(bob.game->lists().number(Detail::Credits), 200);
    QVERIFY(!bob.game->link().matchUnderWay());
    // A match for 0 is still played.
    wager.setTxtWager("0");
    wager.cmdcontinue_Click();
    QTRY_COMPARE(pair.ann.wager().state(), WagerState::Considering);
    QVERIFY(pair.ann.acceptOffer());
    QTRY_COMPARE(wager.state(), WagerState::Agreed);
    QCOMPARE(bob.game->currentOrNewMatch().stake(), qint64(0));
    QVERIFY(saveFailedAtAgreement());
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
}

// The refusal of a failed save lasts until a save is confirmed, and lifts on the screen then.
void TestWager::refusalLiftsOnceSaved()
{
    Pair pair;
    QVERIFY(pair.greeted());
    Player& bob = pair.bob;
    bob.platform.installScriptArchiver("exit 3");
    bob.game->WritePlayerFile();
    QTRY_VERIFY(!bob.boxes->shown.isEmpty() && bob.game->archive().isIdle());
    QVERIFY(pair.ann.start());
    QVERIFY(bob.start());
    pair.ann.wager().setTxtWager("30");
    pair.ann.wager().cmdcontinue_Click();
    QTRY_COMPARE(bob.wager().state(), WagerState::Considering);
    QVERIFY(!bob.wager().refusal().isEmpty());
    QVERIFY(!bob.wager().acceptVisible());

    // The disk has room again: the next save goes through, and with it the refusal.
    bob.platform.installArchiver();
    bob.game->WritePlayerFile();
    QTRY_COMPARE(bob.wager().refusal(), QString());
    QVERIFY(bob.acceptOffer());
    QCOMPARE(bob.game->lists().number(Detail::Credits), 170);
    QCOMPARE(bob.saved()->lstPlayerDetails.at(int(Detail::Credits)), QStringLiteral("170"));
}

// An offer replaced under the accept button: the accept waits for the new one to have been on the
// screen for its moment, and the screen says what changed.
void TestWager::switchedOffer()
{
    WithRawPeer link(Role::Join);
    QVERIFY(link.linked());
    Player& bob = link.player;
    QVERIFY(bob.start());
    FrmWager& wager = bob.wager();

    // Two offers a tick apart: the second stands, marked as a change, and accept waits.
    QVERIFY(link.send("[Wage]5\x87[Wage]45\x87"));
    QCOMPARE(wager.txtWager(), QStringLiteral("45"));
    QCOMPARE(wager.offerChange(), QStringLiteral("The offer changed from 5 to 45."));
    QVERIFY(wager.acceptVisible());
    QVERIFY(!wager.acceptReady());
    wager.cmdaccept_Click();
    QCOMPARE(wager.state(), WagerState::Considering);
    QTRY_VERIFY(wager.acceptReady());

    // Replaced once more after it could be accepted: the moment starts again.
    QVERIFY(link.send("[Wage]50\x87"));
    QCOMPARE(wager.offerChange(), QStringLiteral("The offer changed from 45 to 50."));
    QVERIFY(!wager.acceptReady());
    wager.cmdaccept_Click();
    QCOMPARE(wager.state(), WagerState::Considering);
    // The same offer again changes nothing.
    QTRY_VERIFY(wager.acceptReady());
    QVERIFY(link.send("[Wage]50\x87"));
    QVERIFY(wager.acceptReady());
    QVERIFY(!link.received().contains("[Acc.]"));

    QVERIFY(bob.acceptOffer());
    QTRY_VERIFY(link.received().contains("[Acc.]\x87"));
    QCOMPARE(bob.game->currentOrNewMatch().stake(), qint64(50));
    QCOMPARE(bob.game->lists().number(Detail::Credits), 150);

    // A counter of this player's own clears the change: a new offer after it is no switch.
    WithRawPeer again(Role::Join);
    QVERIFY(again.linked());
    QVERIFY(again.player.start());
    FrmWager& next = again.player.wager();
    QVERIFY(again.send("[Wage]5\x87[Wage]45\x87"));
    next.setTxtWager("20");
    next.cmdcontinue_Click();
    QCOMPARE(next.offerChange(), QString());
    QVERIFY(again.send("[Wage]30\x87"));
    QCOMPARE(next.offerChange(), QString());
}

QTEST_GUILESS_MAIN(TestWager)
#include "test_wager.moc"
