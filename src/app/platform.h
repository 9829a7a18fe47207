#pragma once

#include "app/port_opener.h"

#include <QDir>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class QSettings;

// The outside world as the game sees it. Production and test versions of each
// piece are handed to Game, so that a Game runs without a display, a sound card
// or a real clock.

enum class BoxIcon { None, Information, Exclamation, Critical };
// LeaveStay: "Leave" answers Yes, "Stay" (also Escape) answers No.
enum class BoxButtons { Ok, YesNo, LeaveStay };
enum class BoxAnswer { Ok, Yes, No };

struct BoxRequest {
    QString text;
    QString title;
    BoxIcon icon = BoxIcon::Information;
    BoxButtons buttons = BoxButtons::Ok;
};

// Shows a box without blocking; `closed` runs once, with the answer, when it is closed.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void show(const BoxRequest& request, std::function<void(BoxAnswer)> closed) = 0;
};

// Plays a WAV file from the sounds folder; a new sound cuts off the one playing,
// a missing file is silent. Never blocks.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& fileName) = 0;
    // 0 (silent) to 1 (as recorded), for the sounds played from now on.
    virtual void setVolume(double /*volume*/) { }
    // The file started by the latest play(); empty when it was missing or nothing played.
    virtual QString lastPlayed() const { return {}; }
};

// Uniform values in [0, 1), and bytes nobody can foresee: the secrets, salts and randomness that
// prove a match's cards. Unless a source says otherwise, those bytes come from the system's secure
// generator, so a scripted source never repeats a secret.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
    virtual void fill(std::span<std::uint8_t> bytes);
};

// The design's intervals, optionally scaled so that tests run fast.
class Timing {
public:
    explicit Timing(double scale = 1.0)
        : m_scale(scale)
    {
    }
    // A scale of 0 fires every timer as soon as the loop is free (whole matches simulated headless).
    int interval(int designMs) const { return m_scale <= 0 ? 0 : qMax(1, qRound(designMs * m_scale)); }

private:
    double m_scale;
};

// Text values that outlive a run: the save stamp, the archive password.
class SettingsStore {
public:
    // The folder of the per-user store: XDG_CONFIG_HOME, or else ~/.config, each only when absolute
    // (a relative one would follow the working folder). Empty when neither is: nothing could be kept.
    static QString userFolder();
    // The per-user store of the program (application "Kvx"), Kvx/Kvx.conf in userFolder().
    static std::unique_ptr<SettingsStore> forUser();
    // A store kept in one file, for tests and tools.
    static std::unique_ptr<SettingsStore> inFile(const QString& path);

    explicit SettingsStore(std::unique_ptr<QSettings> settings);
    ~SettingsStore();

    QString value(const QString& key, const QString& defaultValue) const;
    // A switch: "true", "1", "yes" or "on" is on, "false", "0", "no" or "off" off (any case, blanks
    // around it ignored); anything else, or nothing, is `otherwise`.
    bool isOn(const QString& key, bool otherwise) const;
    // The file the values are kept in, to name it to the player.
    QString fileName() const;
    // The lock file beside the settings file when something other than a file stands there (a
    // folder, a link, a pipe), which no write gets past; empty otherwise.
    QString blockingLock() const;
    // Writes the value through to the settings file; false when the file could not be written.
    [[nodiscard]] bool setValue(const QString& key, const QString& value);

private:
    std::unique_ptr<QSettings> m_settings;
};

// The archiver that keeps the player file in its password-protected archive, in
// the working folder. Each job runs in the background and ends with exactly one
// signal, delivered from the event loop; one job of each kind at a time.
class ProfileArchiver : public QObject {
    Q_OBJECT

public:
    enum class Installed { Ready, Missing, Damaged };
    // How a job ended. Refused is about the profile itself and WrongPassword about the password
    // setting; the rest are the machine's faults.
    enum class Result {
        Done,
        Refused, // the archive or the player file failed the archiver's checks
        WrongPassword, // the password does not open the archive, or is empty
        NoSpace, // the disk, or the file size limit, is full
        NotWritable, // the folder or a file in it cannot be written
        NotReadable, // the archive cannot be read
        ReadError, // the disk reported an input/output error reading the file the job reads
        WriteError, // the disk reported an input/output error writing the file the job writes
        NotStarted, // the archiver could not be run at all
        TimedOut, // the archiver did not finish within its time limit and was stopped
        Failed, // it crashed, was killed, or met another fault of the machine
    };
    Q_ENUM(Result)
    // The longest a job may take before it is stopped; a healthy one takes a fraction of a second.
    static constexpr int kTimeLimitMs = 20000;

    using QObject::QObject;

    // Whether the archiver is there and is the one shipped with the program.
    virtual Installed installed() const = 0;
    // The archiver's file, for the player to find when it is missing or damaged; empty when there is none.
    virtual QString program() const { return {}; }
    // Unpacks `plainFile` from `archive`; the archive stays as it is.
    virtual void extract(const QString& archive, const QString& plainFile, const QString& password) = 0;
    // Packs `plainFile` into a new `archive`, which replaces the old one only once
    // complete, then deletes `plainFile`.
    virtual void add(const QString& archive, const QString& plainFile, const QString& password) = 0;
    virtual bool isExtracting() const = 0;
    virtual bool isAdding() const = 0;

    // The archiver's own word on the job whose signal is being handled: its last line on standard
    // error, cut to kLongestMessage characters; empty when it said nothing.
    QString lastMessage() const { return m_lastMessage; }
    static constexpr qsizetype kLongestMessage = 300;

Q_SIGNALS:
    void extracted(ProfileArchiver::Result result);
    void added(ProfileArchiver::Result result);

protected:
    // Set just before a job's signal is emitted.
    void setLastMessage(const QString& text) { m_lastMessage = text; }

private:
    QString m_lastMessage;
};

// The port players know: the host listens on it (TCP) and answers the search for games on it
// (UDP). Another one is shown to joining players with the host's addresses.
inline constexpr quint16 kGamePort = 3456;

// The search for games on the local network, beside the TCP link: hosts answer queries on a UDP
// port, a search sends them to the local network or, in tests and tools, only to given addresses.
struct DiscoverySettings {
    quint16 port = kGamePort;
    bool searchNetwork = false; // also the broadcast and all-nodes addresses of every interface
    // Always asked. The loopback broadcast reaches every game hosted on this computer, where a
    // query to 127.0.0.1 would reach only the last one that bound the shared port.
    QList<QHostAddress> searchAddresses { QHostAddress(QStringLiteral("127.255.255.255")),
        QHostAddress(QHostAddress::LocalHostIPv6) };
};

struct Platform {
    std::unique_ptr<MessageBoxes> boxes;
    std::unique_ptr<SoundPlayer> sounds;
    std::unique_ptr<RandomSource> random;
    std::unique_ptr<SettingsStore> settings;
    Timing timing;
    std::unique_ptr<ProfileArchiver> archiver;
    QDir folder;                  // the working folder: every file by bare name in it
    quint16 port = kGamePort;     // the host listens here; tests pick free ports
    DiscoverySettings discovery;  // the program searches the network; tests only loopback
    // The program proves its cards; a test may play a copy that speaks only the older messages
    // (it announces no proof and takes every peer as one that cannot prove).
    bool provesCards = true;
    // Asks the router to forward the game's port while hosting; none: the router is never asked
    // (every test but those of the opener itself, which talk to a fake router on loopback).
    std::unique_ptr<PortOpener> router;
};
