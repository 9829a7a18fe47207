#pragma once

#include "app/platform.h"
#include "profile/player_lists.h"

#include <optional>

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>

// Test versions of the platform pieces: they record what the game asked for.

struct ShownBox {
    BoxRequest request;
    BoxAnswer answer;
};

class FakeBoxes : public MessageBoxes {
public:
    // Boxes are closed from the event loop, as a user would, never inside show().
    void show(const BoxRequest& request, std::function<void(BoxAnswer)> closed) override;

    QList<ShownBox> shown;
    BoxAnswer yesNoAnswer = BoxAnswer::Yes;
    bool closeAutomatically = true;
    // Boxes held open when closeAutomatically is false; closeOldest() answers one.
    std::deque<std::pair<BoxRequest, std::function<void(BoxAnswer)>>> open;
    void closeOldest(BoxAnswer answer);
    QStringList texts() const;

private:
    // Boxes still to be closed go with the game that owns this object.
    QObject m_context;
};

class FakeSounds : public SoundPlayer {
public:
    void play(const QString& fileName) override
    {
        played.append(fileName);
        if (onPlay)
            onPlay(fileName);
    }
    void setVolume(double value) override { volume = value; }
    QStringList played;
    double volume = 1.0; // as last set
    // Lets a test see what else had happened when each sound began.
    std::function<void(const QString&)> onPlay;
};

// Returns the scripted values in turn, then repeats the last one.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(QList<double> values = { 0.25 }) : m_values(std::move(values)) {}
    // The draws that deal these main-deck values (1..10), in order.
    static ScriptedRandom dealing(const QList<int>& values);
    double next() override;

private:
    QList<double> m_values;
    int m_next = 0;
};

// A platform over a fresh temporary folder, with its own settings file.
struct TestPlatform {
    explicit TestPlatform(double timeScale = 0.05);

    // Hands the pieces to a Game; the raw pointers below stay valid while it lives.
    Platform take();
    // Fresh pieces for a further run of the program in the same folder with the same settings file,
    // its boxes recorded in `boxes`; the real archiver unless one is given.
    Platform nextRun(FakeBoxes*& boxes, std::unique_ptr<ProfileArchiver> archiver = {}) const;

    QTemporaryDir dir;
    // The archiver handed to the game; the real kvxdata.dat when left empty.
    std::unique_ptr<ProfileArchiver> archiver;
    FakeBoxes* boxes = nullptr;
    FakeSounds* sounds = nullptr;
    ScriptedRandom* random = nullptr;
    // Off: the game speaks only the older messages, so its main-deck cards follow `random`.
    bool provesCards = true;
    QString settingsPath() const { return dir.filePath(QStringLiteral("settings.ini")); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Copies the real archiver into the folder.
    void installArchiver() const;
    // Puts in its place a shell script that runs `body` (then exits 0), carrying the real one's
    // identity so that start-up takes it.
    void installScriptArchiver(const QByteArray& body) const;

private:
    double m_timeScale;
    std::unique_ptr<FakeBoxes> m_boxes;
    std::unique_ptr<FakeSounds> m_sounds;
    std::unique_ptr<ScriptedRandom> m_random;
};

// The profile saved in a folder, unpacked in a scratch folder with the real archiver.
std::optional<PlayerLists> readSavedProfile(const QString& folder);

// A port nobody listens on at the moment.
quint16 freePort();
// A UDP port nobody has bound at the moment.
quint16 freeUdpPort();

// A folder takes the settings file's place: a game can neither write it nor, from its first failed
// write, read it, whoever runs the test. unblockSettings puts the file back with a new time, as a
// later run of the program would find it: Qt reads a settings file afresh only when its size or time
// changed. Both return false when the files could not be moved.
bool blockSettings(const QString& path);
bool unblockSettings(const QString& path);
