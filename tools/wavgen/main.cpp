// Synthesises the game's sound effects into WAV files (16-bit mono PCM).
//
//   kelvex_wavgen <folder>
//
// Every sound is built from sine and triangle partials under simple envelopes,
// with a little noise where a card is moved. Each one is scaled to a fixed peak,
// so nothing clips and the effects sit at the same loudness.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPeak = 0.8;
constexpr double kTau = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

Samples silence(double seconds) { return Samples(static_cast<std::size_t>(seconds * kRate), 0.0); }

double sine(double phase) { return std::sin(kTau * phase); }

double triangle(double phase)
{
    const double x = phase - std::floor(phase);
    return x < 0.5 ? 4.0 * x - 1.0 : 3.0 - 4.0 * x;
}

// Linear attack, then an exponential fall to the end of the note.
double envelope(double t, double length, double attack, double decay)
{
    if (t < 0 || t >= length)
        return 0.0;
    const double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    // A short fade at the very end so no note stops on a step.
    const double tail = std::min(1.0, (length - t) / 0.008);
    return rise * std::exp(-t / decay) * tail;
}

struct Partial {
    double ratio;
    double gain;
};

// A note of harmonic (or bell-like) partials, mixed into `out` from `start`.
void note(Samples& out, double start, double frequency, double length, const std::vector<Partial>& partials,
    double attack, double decay, double gain = 1.0, bool useTriangle = false)
{
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    if (out.size() < first + count)
        out.resize(first + count, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        for (const Partial& p : partials) {
            const double phase = frequency * p.ratio * t;
            v += p.gain * (useTriangle ? triangle(phase) : sine(phase));
        }
        out[first + i] += gain * v * envelope(t, length, attack, decay);
    }
}

// A tone whose pitch glides from `from` to `to` (exponentially), for the bust buzz.
void glide(Samples& out, double from, double to, double length, const std::vector<Partial>& partials, double decay)
{
    const auto count = static_cast<std::size_t>(length * kRate);
    out.resize(std::max(out.size(), count), 0.0);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const double f = from * std::pow(to / from, t / length);
        phase += f / kRate;
        double v = 0;
        for (const Partial& p : partials)
            v += p.gain * triangle(phase * p.ratio);
        const double tremolo = 0.8 + 0.2 * sine(11.0 * t);
        out[i] += v * tremolo * envelope(t, length, 0.01, decay);
    }
}

// Deterministic white noise, so that every build writes the same files.
class Noise {
public:
    double next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return double(m_state >> 8) / double(1u << 24) * 2.0 - 1.0;
    }

private:
    std::uint32_t m_state = 0x4b76u;
};

double hz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

const std::vector<Partial> kPure { { 1, 1.0 } };
const std::vector<Partial> kSoft { { 1, 1.0 }, { 2, 0.25 }, { 3, 0.08 } };
const std::vector<Partial> kPluck { { 1, 1.0 }, { 2, 0.5 }, { 3, 0.3 }, { 4, 0.15 }, { 5, 0.08 } };
const std::vector<Partial> kBrass { { 1, 1.0 }, { 2, 0.6 }, { 3, 0.4 }, { 4, 0.22 }, { 5, 0.12 } };
const std::vector<Partial> kBell { { 1, 1.0 }, { 2.76, 0.35 }, { 5.4, 0.12 } };

Samples click()
{
    Samples out = silence(0.035);
    Noise noise;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        out[i] = (0.7 * sine(1900 * t) + 0.3 * noise.next()) * std::exp(-t / 0.004);
    }
    return out;
}

Samples beep()
{
    Samples out;
    note(out, 0.0, 880, 0.10, kSoft, 0.005, 0.2);
    note(out, 0.11, 1320, 0.14, kSoft, 0.005, 0.12);
    return out;
}

// A swish of brightening noise, then a short snap as the card lands.
Samples card()
{
    Samples out = silence(0.16);
    Noise noise;
    double low = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        low += 0.35 * (noise.next() - low);
        const double swish = t < 0.11 ? std::sin(std::numbers::pi * t / 0.11) : 0.0;
        const double snapTime = t - 0.11;
        const double snap = snapTime >= 0 ? std::exp(-snapTime / 0.006) : 0.0;
        out[i] = 0.5 * low * swish * swish + snap * (0.6 * noise.next() + 0.4 * sine(1400 * snapTime));
    }
    return out;
}

Samples bust()
{
    Samples out;
    glide(out, 220, 90, 0.5, { { 1, 1.0 }, { 2, 0.35 }, { 3, 0.2 } }, 0.35);
    return out;
}

Samples play()
{
    Samples out;
    note(out, 0, hz(7), 0.28, kPluck, 0.002, 0.07); // E5
    return out;
}

Samples turn()
{
    Samples out;
    note(out, 0, hz(3) * 2, 0.6, kBell, 0.004, 0.22, 0.8); // C6
    return out;
}

Samples win()
{
    Samples out;
    const int steps[] = { 3, 7, 10, 15 }; // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i)
        note(out, i * 0.09, hz(steps[i]), i == 3 ? 0.35 : 0.2, kPluck, 0.003, i == 3 ? 0.16 : 0.08);
    return out;
}

Samples lose()
{
    Samples out;
    const int steps[] = { -2, -5, -9 }; // G4 E4 C4
    for (int i = 0; i < 3; ++i)
        note(out, i * 0.13, hz(steps[i]), i == 2 ? 0.32 : 0.16, kSoft, 0.006, 0.14, 1.0, true);
    return out;
}

Samples tie()
{
    Samples out;
    note(out, 0.0, hz(0), 0.16, kSoft, 0.005, 0.1);
    note(out, 0.2, hz(0), 0.16, kSoft, 0.005, 0.1);
    return out;
}

Samples victory()
{
    Samples out;
    // Da-da-da daaa, then the chord held.
    note(out, 0.00, hz(3), 0.12, kBrass, 0.015, 0.3); // C5
    note(out, 0.13, hz(3), 0.12, kBrass, 0.015, 0.3); // C5
    note(out, 0.26, hz(3), 0.12, kBrass, 0.015, 0.3); // C5
    note(out, 0.39, hz(10), 0.22, kBrass, 0.02, 0.4); // G5
    const double chord = 0.62;
    for (const int step : { 3, 7, 10, 15 }) // C major, held
        note(out, chord, hz(step), 0.58, kBrass, 0.03, 0.45, 0.45);
    return out;
}

Samples defeat()
{
    Samples out;
    // A minor line falling slowly: E4 C4 A3, ending on a low A.
    const int steps[] = { -5, -9, -12 };
    for (int i = 0; i < 3; ++i)
        note(out, i * 0.3, hz(steps[i]), 0.34, kSoft, 0.03, 0.3, 1.0, true);
    note(out, 0.9, hz(-24), 0.32, kSoft, 0.03, 0.25, 0.8, true);
    note(out, 0.9, hz(-12), 0.32, kSoft, 0.03, 0.25, 0.5, true);
    return out;
}

void putU32(std::ofstream& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.put(char((v >> (8 * i)) & 0xff));
}

void putU16(std::ofstream& out, std::uint16_t v)
{
    out.put(char(v & 0xff));
    out.put(char(v >> 8));
}

bool writeWav(const std::filesystem::path& path, const Samples& samples)
{
    double peak = 0;
    for (const double s : samples)
        peak = std::max(peak, std::abs(s));
    const double scale = peak > 0 ? kPeak / peak : 0.0;

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    putU32(out, 36 + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    putU32(out, 16);
    putU16(out, 1); // PCM
    putU16(out, 1); // mono
    putU32(out, kRate);
    putU32(out, kRate * 2);
    putU16(out, 2);
    putU16(out, 16);
    out.write("data", 4);
    putU32(out, dataBytes);
    for (const double s : samples) {
        const long v = std::lround(std::clamp(s * scale, -1.0, 1.0) * 32767.0);
        putU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: kelvex_wavgen <folder>\n";
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "kelvex_wavgen: cannot create " << folder << ": " << error.message() << '\n';
        return 1;
    }

    const std::pair<const char*, std::function<Samples()>> sounds[] = {
        { "click.wav", click },
        { "beep.wav", beep },
        { "card.wav", card },
        { "bust.wav", bust },
        { "play.wav", play },
        { "turn.wav", turn },
        { "win.wav", win },
        { "lose.wav", lose },
        { "tie.wav", tie },
        { "victory.wav", victory },
        { "defeat.wav", defeat },
    };
    for (const auto& [name, make] : sounds) {
        if (!writeWav(folder / name, make())) {
            std::cerr << "kelvex_wavgen: cannot write " << (folder / name) << '\n';
            return 1;
        }
    }
    return 0;
}
