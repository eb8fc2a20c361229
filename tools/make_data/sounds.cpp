#include "tools/make_data/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tools/ogg_writer.h"

namespace sorine::art {

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

using Buffer = std::vector<float>;

// A small deterministic generator for the synthesiser's choices.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : s_(seed * 2654435761u + 1) {}
    std::uint32_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    float Unit() { return (Next() & 0xFFFFFF) / 16777216.0f; }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint32_t s_;
};

std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

double Envelope(double t, double attack, double decay, double length) {
    if (t < 0 || t >= length) {
        return 0;
    }
    double e = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    const double release = 0.01;
    if (length - t < release) {
        e *= (length - t) / release;
    }
    return e;
}

// One note added into `out`: a mix of sine partials (`bright` adds odd harmonics).
void Note(Buffer& out, double start, double length, double freq, double gain, double attack, double decay, double bright,
          double vibrato = 0) {
    const std::size_t s0 = Frames(start);
    const std::size_t n = Frames(length);
    double phase = 0;
    for (std::size_t i = 0; i < n && s0 + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = freq * (1 + vibrato * std::sin(kTau * 5.5 * t) * std::min(1.0, t * 3));
        phase += kTau * f / kRate;
        const double v = std::sin(phase) + bright * (std::sin(3 * phase) / 3 + std::sin(5 * phase) / 6);
        out[s0 + i] += static_cast<float>(v * gain * Envelope(t, attack, decay, length));
    }
}

void Noise(Buffer& out, double start, double length, double gain, double decay, double tone, Dice& dice) {
    const std::size_t s0 = Frames(start);
    const std::size_t n = Frames(length);
    float lp = 0;
    for (std::size_t i = 0; i < n && s0 + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float white = dice.Unit() * 2 - 1;
        lp += static_cast<float>(tone) * (white - lp);
        out[s0 + i] += static_cast<float>(lp * gain * Envelope(t, 0.002, decay, length));
    }
}

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Levels at the game's default volumes: effects and voices play at full volume, the music at
// a fifth (about -14 dB). So the music is mastered loud and dense, the shot that sounds four
// times a second sits well under it, and the effects that can meet (the shot, a bomb's voice
// and the special mode's voice over the music) stay under full scale even when their peaks do.
constexpr float kShotPeakDb = -18.0f;
constexpr float kItemPeakDb = -15.0f;
constexpr float kMenuPeakDb = -8.0f;
constexpr float kDefeatPeakDb = -12.0f;
constexpr float kBlastPeakDb = -9.0f;
constexpr float kVoicePeakDb = -10.0f;
constexpr float kMusicPeakDb = -2.0f;
constexpr float kMusicRmsDb = -10.5f;

float FromDb(float db) { return std::pow(10.0f, db / 20); }

float Peak(const Buffer& b) {
    float peak = 0.0001f;
    for (float v : b) {
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

float Rms(const Buffer& b) {
    double sum = 0;
    for (float v : b) {
        sum += static_cast<double>(v) * v;
    }
    return static_cast<float>(std::sqrt(sum / std::max<std::size_t>(1, b.size())));
}

// Scaled so that its peak is at the given level.
Buffer AtPeak(Buffer b, float peak_db) {
    const float k = FromDb(peak_db) / Peak(b);
    for (float& v : b) {
        v *= k;
    }
    return b;
}

// Music: raised to its loudness target, then its peaks (drum hits, chord onsets) rounded off
// by a soft knee that leaves everything below it untouched. The curve has no memory, so the
// loop seam stays exactly as smooth as it was composed.
Buffer Mastered(Buffer b) {
    const float ceiling = FromDb(kMusicPeakDb);
    const float knee = ceiling * 0.6f;
    const float k = FromDb(kMusicRmsDb) / std::max(Rms(b), 0.0001f);
    for (float& v : b) {
        const float x = std::fabs(v * k);
        const float y = x <= knee ? x : knee + (ceiling - knee) * std::tanh((x - knee) / (ceiling - knee));
        v = std::copysign(y, v);
    }
    return b;
}

std::vector<std::int16_t> ToPcm(const Buffer& b) {
    std::vector<std::int16_t> pcm(b.size());
    for (std::size_t i = 0; i < b.size(); ++i) {
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(b[i], -1.0f, 1.0f) * 32767));
    }
    return pcm;
}

tools::Bytes Encode(const Buffer& b) {
    tools::OggSettings settings;
    settings.channels = 1;
    settings.sample_rate = kRate;
    settings.quality = 0.2f;
    tools::Bytes ogg;
    if (!tools::EncodeOgg(ToPcm(b), settings, ogg)) {
        Fail("the Vorbis encoder refused a sound");
    }
    return ogg;
}

float EffectPeakDb(const std::string& name) {
    if (name == "shoot001") {
        return kShotPeakDb;
    }
    if (name == "aitem001") {
        return kItemPeakDb;
    }
    if (name == "Defeating") {
        return kDefeatPeakDb;
    }
    if (name == "Defeating02") {
        return kBlastPeakDb;
    }
    return kMenuPeakDb;
}

// Effects.
Buffer Effect(const std::string& name) {
    Dice dice(static_cast<std::uint32_t>(std::hash<std::string>{}(name) & 0xFFFF));
    Buffer b;
    if (name == "shoot001") {
        b.assign(Frames(0.07), 0);
        Note(b, 0, 0.07, 1320, 0.5, 0.001, 0.03, 0.6);
        Noise(b, 0, 0.05, 0.4, 0.015, 0.6, dice);
    } else if (name == "aitem001") {
        b.assign(Frames(0.12), 0);
        Note(b, 0, 0.06, 1568, 0.6, 0.002, 0.05, 0.2);
        Note(b, 0.05, 0.07, 2093, 0.6, 0.002, 0.05, 0.2);
    } else if (name == "decision") {
        b.assign(Frames(0.32), 0);
        Note(b, 0, 0.16, Midi(76), 0.6, 0.003, 0.08, 0.3);
        Note(b, 0.08, 0.24, Midi(83), 0.6, 0.003, 0.12, 0.3);
    } else if (name == "cancel") {
        b.assign(Frames(0.25), 0);
        Note(b, 0, 0.12, Midi(72), 0.6, 0.003, 0.06, 0.5);
        Note(b, 0.08, 0.17, Midi(65), 0.6, 0.003, 0.08, 0.5);
    } else if (name == "cursor") {
        b.assign(Frames(0.05), 0);
        Note(b, 0, 0.05, Midi(88), 0.5, 0.001, 0.015, 0.2);
    } else if (name == "Defeating") {
        b.assign(Frames(0.45), 0);
        Noise(b, 0, 0.45, 0.9, 0.12, 0.35, dice);
        Note(b, 0, 0.25, 110, 0.6, 0.002, 0.08, 0.8);
    } else {  // Defeating02: the larger blast
        b.assign(Frames(1.0), 0);
        Noise(b, 0, 1.0, 1.0, 0.3, 0.2, dice);
        Noise(b, 0.05, 0.6, 0.6, 0.12, 0.7, dice);
        Note(b, 0, 0.6, 70, 0.7, 0.002, 0.25, 0.9);
    }
    return b;
}

// A voice-like blip: a buzzing source at the speaker's pitch through two vowel formants,
// in a few syllables.
Buffer Voice(double pitch, int syllables, std::uint32_t seed) {
    Dice dice(seed);
    const double formants[5][2] = {{800, 1200}, {400, 2300}, {300, 2700}, {450, 900}, {350, 1700}};  // a e i o u
    const double syllable = 0.11;
    Buffer b(Frames(syllables * syllable + 0.08), 0);
    double phase = 0;
    // Two resonators per syllable, retuned at each syllable.
    double y1[2] = {0, 0}, y2[2] = {0, 0};
    for (int s = 0; s < syllables; ++s) {
        const int vowel = dice.Below(5);
        const double rise = (dice.Unit() - 0.4) * 0.25;
        const std::size_t s0 = Frames(s * syllable);
        const std::size_t n = Frames(syllable + (s == syllables - 1 ? 0.06 : 0.0));
        for (std::size_t i = 0; i < n && s0 + i < b.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double f0 = pitch * (1 + rise * t / syllable) * (1 + 0.02 * std::sin(kTau * 6 * t));
            phase += f0 / kRate;
            phase -= std::floor(phase);
            const double source = (phase < 0.5 ? phase * 2 : 2 - phase * 2) * 2 - 1 + (phase < 0.08 ? 1.5 : 0);
            double v = 0;
            for (int k = 0; k < 2; ++k) {
                const double fc = formants[vowel][k];
                const double r = std::exp(-kTau * 90 / kRate);
                const double a1 = 2 * r * std::cos(kTau * fc / kRate), a2 = -r * r;
                const double y = source * (1 - r) + a1 * y1[k] + a2 * y2[k];
                y2[k] = y1[k];
                y1[k] = y;
                v += y * (k == 0 ? 1.0 : 0.6);
            }
            const double env = std::sin(std::min(1.0, t / (syllable + 0.02)) * 3.14159) * 0.9 + 0.1;
            b[s0 + i] += static_cast<float>(v * env);
        }
    }
    return b;
}

struct Song {
    const char* name;
    int bpm;
    int root;         // MIDI note of the key
    bool minor;
    int loop_bars;    // bars of the looping part
    int intro_bars;
    float drive;      // 0 calm .. 1 driving drums
    std::uint32_t seed;
};

// A looping piece: chords, bass, an arpeggio, a melody from the scale and light drums.
Buffer Compose(const Song& song, std::size_t& loop_start, std::size_t& loop_length) {
    Dice dice(song.seed);
    const double beat = 60.0 / song.bpm;
    const double bar = beat * 4;
    const int bars = song.intro_bars + song.loop_bars;
    const double tail = 2.0;
    Buffer b(Frames(bars * bar + tail), 0);
    const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = song.minor ? minor : major;
    const int progression[4] = {0, 5, 3, 4};  // degrees: I vi IV V (or their minor counterparts)
    auto degree_note = [&](int degree, int octave) {
        const int d = ((degree % 7) + 7) % 7;
        return song.root + scale[d] + 12 * (octave + (degree < 0 ? -1 : degree / 7));
    };
    int melody_degree = 7;
    for (int bar_i = 0; bar_i < bars; ++bar_i) {
        const bool intro = bar_i < song.intro_bars;
        const int chord = progression[(bar_i / 2) % 4];
        const double t0 = bar_i * bar;
        // Pad chord.
        for (int k = 0; k < 3; ++k) {
            Note(b, t0, bar * 1.02, Midi(degree_note(chord + 2 * k, 0)), 0.10, 0.08, bar * 0.7, 0.1);
        }
        if (!intro || bar_i == song.intro_bars - 1) {
            // Bass on the beats.
            for (int q = 0; q < 4; ++q) {
                Note(b, t0 + q * beat, beat * 0.9, Midi(degree_note(chord, -2)), 0.28, 0.005, beat * 0.5, 0.6);
            }
        }
        // Arpeggio in eighths.
        for (int e = 0; e < 8; ++e) {
            const int steps[4] = {0, 2, 4, 7};
            Note(b, t0 + e * beat / 2, beat * 0.45, Midi(degree_note(chord + steps[e % 4], 1)), intro ? 0.07 : 0.09, 0.003,
                 beat * 0.25, 0.3);
        }
        if (!intro) {
            // Melody: a walk on the scale, held notes at phrase ends.
            for (int q = 0; q < 8; ++q) {
                if (dice.Unit() < 0.22f && q % 2 == 1) {
                    continue;
                }
                const int move = dice.Below(5) - 2;
                melody_degree = std::clamp(melody_degree + move, 3, 13);
                const bool phrase_end = (bar_i % 2 == 1) && q >= 6;
                const double len = phrase_end ? beat : beat / 2;
                const int deg = phrase_end ? chord + 7 : melody_degree;
                Note(b, t0 + q * beat / 2, len * 0.95, Midi(degree_note(deg, 1)), 0.2, 0.01, len * 0.8, 0.45, 0.006);
                if (phrase_end) {
                    break;
                }
            }
            // Drums: kick on 1 and 3, snare on 2 and 4 with drive, hats in eighths.
            for (int q = 0; q < 4; ++q) {
                if (q % 2 == 0) {
                    Note(b, t0 + q * beat, 0.12, 55, 0.35 + 0.2 * song.drive, 0.001, 0.04, 0);
                } else if (song.drive > 0.3f) {
                    Noise(b, t0 + q * beat, 0.12, 0.18 * song.drive, 0.05, 0.5, dice);
                }
            }
            for (int e = 0; e < 8; ++e) {
                Noise(b, t0 + e * beat / 2, 0.03, 0.05 + 0.05 * song.drive, 0.01, 0.9, dice);
            }
        }
    }
    loop_start = Frames(song.intro_bars * bar);
    loop_length = Frames(song.loop_bars * bar);
    // Notes that ring past the loop's end are folded into its start, so the seam is smooth.
    const std::size_t end = loop_start + loop_length;
    for (std::size_t i = end; i < b.size(); ++i) {
        b[loop_start + (i - end)] += b[i];
    }
    b.resize(end);
    return b;
}

const Song kSongs[] = {
    {"title", 96, 62, false, 12, 2, 0.2f, 1},    {"stage_1", 150, 57, true, 16, 2, 0.8f, 2},
    {"stage_2", 138, 60, false, 16, 2, 0.6f, 3}, {"stage_3", 144, 55, true, 16, 2, 0.7f, 4},
    {"boss_1", 160, 52, true, 16, 1, 1.0f, 5},   {"boss_2", 168, 54, true, 16, 1, 1.0f, 6},
    {"boss_3", 176, 50, true, 16, 1, 1.0f, 7},   {"extra", 156, 59, true, 16, 2, 0.9f, 8},
    {"stage_4", 84, 64, false, 8, 1, 0.1f, 9},
};

// Loops while the dialogue after a boss runs: under two seconds, so the game plays it from a
// static looping buffer; its chord rings evenly so the loop is seamless.
Buffer Jingle() {
    const double len = 1.8;
    Buffer b(Frames(len), 0);
    const int chord[4] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) {
        const double f = Midi(chord[k]);
        // Whole cycles over the length, so the last sample meets the first.
        const double cycles = std::round(f * len);
        for (std::size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double sparkle = 0.5 + 0.5 * std::cos(kTau * (t / len * 4 - k * 0.25));
            b[i] += static_cast<float>(std::sin(kTau * cycles * t / len) * 0.2 * sparkle);
        }
    }
    return b;
}

}  // namespace

bool IsMusicName(const std::string& name) {
    if (name == "clear.ogg") {
        return true;
    }
    for (const Song& s : kSongs) {
        if (name == std::string(s.name) + ".ogg") {
            return true;
        }
    }
    return false;
}

void MakeSounds(DataSet& data) {
    for (const char* e : {"shoot001", "aitem001", "decision", "cancel", "cursor", "Defeating", "Defeating02"}) {
        data.AddSound(std::string(e) + ".ogg", Encode(AtPeak(Effect(e), EffectPeakDb(e))));
    }
    struct Speaker {
        const char* prefix;
        int count;
        double pitch;
    };
    const Speaker speakers[] = {{"sorine", 5, 330}, {"kesi", 5, 290}, {"odra", 4, 240},  {"sefa", 4, 360},
                                {"pirelle", 4, 310}, {"talvenna", 4, 220}, {"morkel", 4, 200}, {"ald", 4, 260}};
    std::uint32_t seed = 500;
    for (const Speaker& s : speakers) {
        for (int i = 1; i <= s.count; ++i) {
            const std::string name = std::string(s.prefix) + "_0" + std::to_string(i) + ".ogg";
            data.AddSound(name, Encode(AtPeak(Voice(s.pitch * (1 + 0.04 * (i % 3)), 2 + i % 3, seed++), kVoicePeakDb)));
        }
    }

    // Music, composed and encoded in parallel; each piece lands in its own slot.
    const std::size_t n = sizeof kSongs / sizeof kSongs[0];
    std::vector<tools::Bytes> oggs(n);
    std::vector<std::string> loops(n);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < n; ++i) {
        workers.emplace_back([i, &oggs, &loops] {
            std::size_t start = 0, length = 0;
            const Buffer b = Compose(kSongs[i], start, length);
            oggs[i] = Encode(Mastered(b));
            loops[i] = tools::LoopPointsText(static_cast<std::int64_t>(start), static_cast<std::int64_t>(length));
        });
    }
    for (std::thread& t : workers) {
        t.join();
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::string file = std::string("bgm/") + kSongs[i].name + ".ogg";
        data.AddLoose(file, oggs[i]);
        data.AddLoose(file + ".sli", loops[i]);
    }
    data.AddLoose("bgm/clear.ogg", Encode(AtPeak(Jingle(), kMusicPeakDb - 2)));
}

}  // namespace sorine::art
