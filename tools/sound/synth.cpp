/*
 * Turns a JSON recipe into samples and writes them as a WAV file. Render reads every layer into a
 * voice and a list of notes, timed in seconds, before it sizes the mix; only then are the notes
 * synthesised one by one, echoed, panned and summed. Reverb, the loop fold or end fade, and the
 * scaling to the peak follow in that order, each working on the result of the one before. Random
 * numbers come from seeds held in the recipe or derived from positions, so equal recipes give
 * equal samples. Errors in a recipe surface as RecipeError with the place named.
 */
#include "sound/synth.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>

namespace SoundTool {
namespace {

using Json = nlohmann::json;
constexpr double pi = std::numbers::pi;
/// Past this a recipe has surely gone wrong, and would only fill the disk.
constexpr double longestClip = 600;

// ---- Reading the recipe --------------------------------------------------------------------------------------------

void CheckFields(const Json& object, const std::string& where, std::initializer_list<std::string_view> allowed) {
  // Callers run this before looking fields up, so the readers below can take it that they have an
  // object. An unknown key is an error, which catches a misspelt field that would otherwise
  // silently take its default.
  if (!object.is_object()) throw RecipeError(where + ": expected an object");
  for (const auto& [key, value] : object.items()) {
    if (std::ranges::find(allowed, key) == allowed.end()) {
      throw RecipeError(fmt::format("{}: unknown field \"{}\"", where, key));
    }
  }
}

// Gives nothing when the field is absent, so that a caller can tell "not given" from any number. A
// value that is present must be a number within both limits, ends included.
std::optional<double> OptionalNumber(const Json& object, const char* key, const std::string& where, double low,
                                     double high) {
  const auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  if (!found->is_number()) throw RecipeError(fmt::format("{}.{}: expected a number", where, key));
  const double value = found->get<double>();
  // Written as a negated "inside" test so that a NaN, which fails every comparison, is refused
  // too.
  if (!(value >= low && value <= high)) {
    throw RecipeError(fmt::format("{}.{}: {} is outside [{}, {}]", where, key, value, low, high));
  }
  return value;
}

// The range applies to a value from the recipe only; the fallback is returned unchecked.
double Number(const Json& object, const char* key, double fallback, const std::string& where, double low, double high) {
  return OptionalNumber(object, key, where, low, high).value_or(fallback);
}

bool Flag(const Json& object, const char* key, const std::string& where) {
  const auto found = object.find(key);
  if (found == object.end()) return false;
  if (!found->is_boolean()) throw RecipeError(fmt::format("{}.{}: expected true or false", where, key));
  return found->get<bool>();
}

// The position of the text in `names` becomes the enum's value, so the names must stand in the
// order of the enumerators, and these must count up from 0. "square" is at position 2, which is
// Wave::Square.
template <class Enum, size_t count>
Enum Choice(const Json& object, const char* key, Enum fallback, const std::array<std::string_view, count>& names,
            const std::string& where) {
  const auto found = object.find(key);
  if (found == object.end()) return fallback;
  if (found->is_string()) {
    const auto name = found->get<std::string>();
    if (const auto match = std::ranges::find(names, name); match != names.end()) {
      return static_cast<Enum>(match - names.begin());
    }
  }
  // Reached both by a value that is not a string and by a string that matches no name.
  throw RecipeError(fmt::format("{}.{}: expected one of {}", where, key, fmt::join(names, ", ")));
}

// ---- Voices and notes ----------------------------------------------------------------------------------------------

enum class Wave { Sine, Triangle, Square, Saw, Noise };
// Keep in step with Wave: Choice casts a position in this list straight to the enum.
constexpr std::array<std::string_view, 5> waveNames{"sine", "triangle", "square", "saw", "noise"};

enum class FilterType { Lowpass, Highpass, Bandpass };
constexpr std::array<std::string_view, 3> filterNames{"lowpass", "highpass", "bandpass"};

/// A value that moves from `from` to `to`, evenly on a log scale or a linear one, over `time` seconds (or over the
/// note's held length when no time is given), and stays there.
struct Sweep {
  double from = 1;
  double to = 1;
  std::optional<double> time;

  // Halfway from 1 to 4 the log scale gives 2 and the linear one 2.5. The log form needs both ends
  // above zero, which the ranges for pitch and cutoff ensure; the FM index may be 0 and so moves
  // linearly. A span of 0 goes straight to `to`, without dividing by it.
  double At(double t, double held, bool logarithmic) const {
    const double span = time.value_or(held);
    const double u = span > 0 ? std::min(t / span, 1.0) : 1.0;
    return logarithmic ? from * std::pow(to / from, u) : from + (to - from) * u;
  }
};

// Times are in seconds even when the recipe has a tempo; `sustain` is a level from 0 to 1.
struct Envelope {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 1;
  double release = 0.05;
};

// The defaults describe a plain sine with no glide, vibrato, FM, filter or drive. ReadVoice leaves
// a whole group at these values when its object is absent from the layer.
struct Voice {
  Wave wave = Wave::Sine;
  double width = 0.5;
  double level = 1;
  Envelope envelope;
  double gate = 1;
  Sweep pitch;
  double vibratoRate = 0;
  double vibratoDepth = 0;
  double fmRatio = 1;
  Sweep fmIndex{0, 0, {}};
  std::optional<FilterType> filter;
  Sweep cutoff{1000, 1000, {}};
  double q = 0.707;
  bool follow = false;
  int unison = 1;
  double detune = 0;
  double drive = 0;
};

Sweep ReadSweep(const Json& object, const std::string& where, const char* fromKey, const char* toKey, double fallback,
                double low, double high) {
  Sweep sweep;
  sweep.from = Number(object, fromKey, fallback, where, low, high);
  // Without an end value the sweep stays at its start, since `from` has already been read and
  // serves as the fallback.
  sweep.to = Number(object, toKey, sweep.from, where, low, high);
  sweep.time = OptionalNumber(object, "time", where, 0, longestClip);
  return sweep;
}

void ReadVoice(const Json& layer, const std::string& where, Voice& voice) {
  voice.wave = Choice(layer, "wave", Wave::Sine, waveNames, where);
  voice.width = Number(layer, "width", 0.5, where, 0.05, 0.95);
  voice.level = Number(layer, "level", 1, where, 0, 10);
  voice.gate = Number(layer, "gate", 1, where, 0, 1);
  // The cast drops any fraction, so 2.9 makes two copies.
  voice.unison = static_cast<int>(Number(layer, "unison", 1, where, 1, 8));
  voice.detune = Number(layer, "detune", 0, where, 0, 100);
  voice.drive = Number(layer, "drive", 0, where, 0, 50);

  if (const auto found = layer.find("envelope"); found != layer.end()) {
    const std::string place = where + ".envelope";
    CheckFields(*found, place, {"attack", "decay", "sustain", "release"});
    voice.envelope.attack = Number(*found, "attack", voice.envelope.attack, place, 0, 60);
    voice.envelope.decay = Number(*found, "decay", voice.envelope.decay, place, 0, 60);
    voice.envelope.sustain = Number(*found, "sustain", voice.envelope.sustain, place, 0, 1);
    voice.envelope.release = Number(*found, "release", voice.envelope.release, place, 0, 60);
  }
  if (const auto found = layer.find("pitch"); found != layer.end()) {
    const std::string place = where + ".pitch";
    CheckFields(*found, place, {"from", "to", "time"});
    voice.pitch = ReadSweep(*found, place, "from", "to", 1, 0.01, 100);
    // A pitch glide with no "to" lands on the note itself, unlike the other sweeps, which would
    // stay at "from". So "from": 2 alone starts an octave high and falls to the written note.
    if (!found->contains("to")) voice.pitch.to = 1;
  }
  if (const auto found = layer.find("vibrato"); found != layer.end()) {
    const std::string place = where + ".vibrato";
    CheckFields(*found, place, {"rate", "depth"});
    // These fallbacks apply once a "vibrato" object is present, so an empty one still gives 5 Hz
    // at a depth of 1%.
    voice.vibratoRate = Number(*found, "rate", 5, place, 0, 50);
    voice.vibratoDepth = Number(*found, "depth", 0.01, place, 0, 0.5);
  }
  if (const auto found = layer.find("fm"); found != layer.end()) {
    const std::string place = where + ".fm";
    CheckFields(*found, place, {"ratio", "index", "indexEnd", "time"});
    voice.fmRatio = Number(*found, "ratio", 1, place, 0.01, 32);
    voice.fmIndex = ReadSweep(*found, place, "index", "indexEnd", 1, 0, 50);
  }
  if (const auto found = layer.find("filter"); found != layer.end()) {
    const std::string place = where + ".filter";
    CheckFields(*found, place, {"type", "from", "to", "time", "q", "follow"});
    voice.filter = Choice(*found, "type", FilterType::Lowpass, filterNames, place);
    voice.follow = Flag(*found, "follow", place);
    // `follow` has to be read first, because it changes the meaning of the cutoff and so its
    // default: 4 times the note (1760 Hz for A4) or a fixed 1000 Hz.
    voice.cutoff = ReadSweep(*found, place, "from", "to", voice.follow ? 4 : 1000, 0.01, 20000);
    voice.q = Number(*found, "q", 0.707, place, 0.1, 30);
  }
}

struct Note {
  double start = 0;  // seconds
  double length = 0; // seconds, before the voice's gate
  double frequency = 440;
  double velocity = 1;
};

double ParseNumber(std::string_view text) {
  double value = 0;
  std::istringstream stream{std::string(text)};
  // The number must fill the whole text, so "0.5x" and an empty text are refused. ParseNotes
  // catches the exception and names the whole word in its message.
  if (!(stream >> value) || !stream.eof()) throw std::invalid_argument("not a number");
  return value;
}

/// Appends the notes of one text, moving `time` on and keeping the last length given.
void ParseNotes(std::string_view text, double unit, double ownFrequency, double& time, double& length,
                std::vector<Note>& notes, const std::string& where) {
  // With a unit of 0.5 s, "C4/1 E4+G4/0.5" starting at 0 puts C4 at 0 for 0.5 s and both E4 and G4
  // at 0.5 s for 0.25 s, and leaves `time` at 0.75.
  std::istringstream words{std::string(text)};
  for (std::string word; words >> word;) {
    if (word == "|") continue;
    try {
      std::string_view rest = word;
      double velocity = 1;
      // The velocity is cut off first because it stands last; otherwise "*0.6" would remain in the
      // length and make it unreadable. Velocity goes back to 1 for every word, while the length
      // carries over.
      if (const auto star = rest.find('*'); star != std::string_view::npos) {
        velocity = ParseNumber(rest.substr(star + 1));
        rest = rest.substr(0, star);
      }
      if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
        length = ParseNumber(rest.substr(slash + 1)) * unit;
        rest = rest.substr(0, slash);
      }
      if (!(length > 0) || !(velocity >= 0 && velocity <= 4)) throw std::invalid_argument("bad length or velocity");
      if (rest != "-") {
        // The test is `<=` so that an empty piece is still looked at: "C4+" or a bare "/1" reaches
        // NoteFrequency with an empty name and is refused. When no "+" is left, `end` becomes the
        // size and the next `begin` passes it.
        for (size_t begin = 0; begin <= rest.size();) {
          const size_t end = std::min(rest.find('+', begin), rest.size());
          const std::string_view pitch = rest.substr(begin, end - begin);
          notes.push_back({time, length, pitch == "x" ? ownFrequency : NoteFrequency(pitch), velocity});
          begin = end + 1;
        }
      }
      // Moves on once per word, so the notes of a chord start together and a rest takes up its
      // time.
      time += length;
    } catch (const std::invalid_argument&) {
      throw RecipeError(fmt::format("{}: cannot read the note \"{}\"", where, word));
    }
  }
}

// ---- Sound ---------------------------------------------------------------------------------------------------------

/// A small, fast generator, so that the same recipe always makes the same file.
struct Noise {
  uint64_t state;

  // The added constant keeps seed 0 from giving a zero state, from which the shifts and xors could
  // only produce zeros.
  explicit Noise(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL) {}

  double Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The shift leaves 53 bits, as many as a double holds exactly. Dividing by 2^52 gives 0 up to
    // but not including 2, so the result lies in [-1, 1).
    return static_cast<double>(state >> 11) / static_cast<double>(1ULL << 52) - 1.0;
  }
};

/// Smooths the jumps of a saw or a square, which would otherwise fold back as whistles.
double PolyBlep(double t, double step) {
  // The correction is -1 just after the jump and +1 just before it, fading to 0 one step away on
  // either side. A saw, which subtracts it, thus passes through 0 at the wrap instead of leaping
  // from 1 to -1. The step must not exceed 0.5, or the two zones would overlap.
  if (t < step) {
    t /= step;
    return t + t - t * t - 1;
  }
  if (t > 1 - step) {
    t = (t - 1) / step;
    return t * t + t + t + 1;
  }
  return 0;
}

// Expects a phase within [0, 1) and a step in cycles per sample. Only the noise wave draws from
// the generator, and it ignores the phase, so pitch does not change it.
double Oscillate(Wave wave, double phase, double step, double width, Noise& noise) {
  switch (wave) {
  case Wave::Sine: return std::sin(2 * pi * phase);
  case Wave::Triangle: return 1 - 4 * std::abs(phase - 0.5);
  case Wave::Saw: return 2 * phase - 1 - PolyBlep(phase, step);
  case Wave::Square: {
    // The phase counted from the falling edge, so the same correction can smooth that edge with
    // the opposite sign. Adding 1 keeps the operand of fmod positive. At a width of 0.25 the mean
    // is -0.5, and the pulse therefore swings between 1.5 and -0.5.
    const double shifted = std::fmod(phase + 1 - width, 1.0);
    // A narrow pulse is mostly low: taking its mean away keeps it from pushing the speaker off centre.
    return (phase < width ? 1 : -1) + PolyBlep(phase, step) - PolyBlep(shifted, step) - (2 * width - 1);
  }
  case Wave::Noise: return noise.Next();
  }
  return 0;
}

/// Falls from 1 to exactly 0 as u goes from 0 to 1, quickly at first, as a struck or released sound does.
double Fall(double u) {
  constexpr double k = 5;
  // Subtracting the value at u = 1 makes the end exactly 0, and the division restores the start to
  // 1. Halfway through, only about 0.076 is left.
  return (std::exp(-k * u) - std::exp(-k)) / (1 - std::exp(-k));
}

double HeldLevel(const Envelope& envelope, double t) {
  // An attack of 0 skips this line even at t = 0, so nothing is divided by zero and the note
  // starts at full level.
  if (t < envelope.attack) return t / envelope.attack;
  t -= envelope.attack;
  if (envelope.decay <= 0) return envelope.sustain;
  if (t < envelope.decay) return envelope.sustain + (1 - envelope.sustain) * Fall(t / envelope.decay);
  return envelope.sustain;
}

/// A state-variable filter, stable however fast its cutoff moves.
struct Filter {
  // `low` and `band` carry the filter's memory from sample to sample, so each note needs a Filter
  // of its own. Tune has to come before the first Run, as it sets the `g` and `k` that Run uses.
  double low = 0;
  double band = 0;
  double g = 0;
  double k = 1;

  void Tune(double cutoff, double q) {
    // The tangent grows without bound towards half the sample rate, so the cutoff stops at 0.45 of
    // the rate, 19845 Hz. A cutoff that follows a high note can easily ask for more.
    g = std::tan(pi * std::clamp(cutoff, 10.0, 0.45 * sampleRate) / sampleRate);
    k = 1 / q;
  }

  double Run(FilterType type, double input) {
    const double a1 = 1 / (1 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    // One step yields every output: v1 is the band part, v2 the low part, and the highpass is the
    // input with both taken away. The memory is updated before the choice of output, and in the
    // same way for all types.
    const double v3 = input - low;
    const double v1 = a1 * band + a2 * v3;
    const double v2 = low + a2 * band + a3 * v3;
    band = 2 * v1 - band;
    low = 2 * v2 - low;
    switch (type) {
    case FilterType::Lowpass: return v2;
    case FilterType::Bandpass: return v1;
    case FilterType::Highpass: return input - k * v1 - v2;
    }
    return v2;
  }
};

/// Glides, vibrato and sweeps move slowly next to the waves, so they are worked out once every so many samples.
constexpr size_t controlPeriod = 16;

size_t Samples(double seconds) {
  return static_cast<size_t>(std::llround(seconds * sampleRate));
}

/// How long a note is held before its release. A voice that does not sustain is struck: its notes ring through their
/// decay however short they are.
double HeldTime(const Voice& voice, const Note& note) {
  // With no sustain, an attack of 0.005 and a decay of 0.1, a note of 0.05 s is held for 0.105 s.
  const double held = note.length * voice.gate;
  if (voice.envelope.sustain > 0) return held;
  return std::max(held, voice.envelope.attack + voice.envelope.decay);
}

double NoteEnd(const Voice& voice, const Note& note) {
  return note.start + HeldTime(voice, note) + voice.envelope.release;
}

// Adds the note to `out`, growing it when needed, so overlapping notes of a layer mix. The note's
// sound depends only on the voice, the note and the seed, not on what was rendered before.
void RenderNote(const Voice& voice, const Note& note, uint64_t seed, std::vector<double>& out) {
  const double held = HeldTime(voice, note);
  const Envelope& envelope = voice.envelope;
  // The release falls from the level reached when the hold ends. A note let go halfway through its
  // attack starts from 0.5 instead of jumping to the sustain level, which would click.
  const double releaseFrom = HeldLevel(envelope, held);
  const size_t first = Samples(note.start);
  const size_t count = Samples(held + envelope.release);
  if (out.size() < first + count) out.resize(first + count);

  struct Copy {
    // Both phases count cycles and are wrapped into [0, 1) as they advance; `ratio` is the copy's
    // detuning as a factor on the frequency.
    double phase = 0;
    double modulator = 0;
    double ratio = 1;
  };
  std::vector<Copy> copies(voice.unison);
  Noise noise(seed);
  for (int i = 0; i < voice.unison; ++i) {
    // Spaces the copies evenly from -1 to 1: three copies with a detune of 20 lie at -20, 0 and
    // +20 cents. A single copy is kept out of the division by zero and stays in tune.
    const double spread = voice.unison > 1 ? 2.0 * i / (voice.unison - 1) - 1 : 0;
    copies[i].ratio = std::pow(2.0, spread * voice.detune / 1200);
    // Several copies start at scattered phases so that they do not all peak together at the onset.
    // A lone copy starts at 0.
    copies[i].phase = voice.unison > 1 ? (noise.Next() + 1) / 2 : 0;
  }
  // Copies that drift apart add up in power, not in amplitude, so the sum is divided by the square
  // root of their number: four copies are halved.
  const double norm = 1 / std::sqrt(static_cast<double>(voice.unison));
  // Scales the soft clipper so that an input of 1 still comes out as 1 whatever the drive.
  const double drive = voice.drive > 0 ? 1 / std::tanh(1 + voice.drive) : 1;
  Filter filter;

  double frequency = note.frequency;
  double index = 0;
  for (size_t n = 0; n < count; ++n) {
    const double t = static_cast<double>(n) / sampleRate;
    // The first sample always enters here, which tunes the filter before it runs. The frequency is
    // completed first, glide and vibrato included, because a following cutoff is a multiple of it.
    if (n % controlPeriod == 0) {
      frequency = note.frequency * voice.pitch.At(t, held, true);
      if (voice.vibratoDepth > 0) frequency *= 1 + voice.vibratoDepth * std::sin(2 * pi * voice.vibratoRate * t);
      index = voice.fmIndex.At(t, held, false);
      if (voice.filter) filter.Tune(voice.cutoff.At(t, held, true) * (voice.follow ? frequency : 1), voice.q);
    }
    // With a release of 0 the note's last sample still lies before `held`, so the division is not
    // reached.
    const double level =
        t < held ? HeldLevel(envelope, t) : releaseFrom * Fall(std::min((t - held) / envelope.release, 1.0));

    double sample = 0;
    for (Copy& copy : copies) {
      // Capped at half a cycle per sample, the highest frequency the sample rate can carry;
      // PolyBlep relies on this limit too.
      const double step = std::min(frequency * copy.ratio / sampleRate, 0.5);
      double phase = copy.phase;
      if (index > 0) {
        // The index is in radians and is divided by 2 pi to become cycles. Its limit of 50 is just
        // under 8 cycles, so adding 8 keeps the operand of fmod from going negative. Only the
        // local phase is bent; the copy's own phase runs on evenly.
        phase = std::fmod(phase + index * std::sin(2 * pi * copy.modulator) / (2 * pi) + 8, 1.0);
        copy.modulator = std::fmod(copy.modulator + step * voice.fmRatio, 1.0);
      }
      sample += Oscillate(voice.wave, phase, step, voice.width, noise);
      copy.phase = std::fmod(copy.phase + step, 1.0);
    }
    sample *= norm;
    // Drive comes before the filter, so the filter can soften the overtones that clipping adds.
    // The envelope is applied after both, so the amount of distortion does not change as the note
    // fades.
    if (voice.drive > 0) sample = std::tanh(sample * (1 + voice.drive)) * drive;
    if (voice.filter) sample = filter.Run(*voice.filter, sample);
    out[first + n] += sample * level * note.velocity * voice.level;
  }
}

// ReadLayer has already turned `time` into seconds. A mix of 0 turns the echo off.
struct Echo {
  double time = 0;
  double feedback = 0;
  double mix = 0;
};

struct Layer {
  Voice voice;
  std::vector<Note> notes;
  double gain = 1;
  double pan = 0;
  Echo echo;
  uint64_t seed = 0;

  double End() const {
    double end = 0;
    for (const Note& note : notes)
      end = std::max(end, NoteEnd(voice, note));
    // Counts the repeats until an echo has dropped to a thousandth. A feedback of 0.3 needs 6, so
    // at 0.25 s they add 1.5 s, and the return below adds one more delay for the first echo.
    if (echo.mix > 0 && echo.feedback > 0) end += echo.time * std::ceil(std::log(0.001) / std::log(echo.feedback));
    return end + echo.time;
  }
};

Layer ReadLayer(const Json& recipe, const Json& source, const std::string& where, double unit, uint64_t seed) {
  // Works on a copy, since the merge below changes it and other layers may start from the same
  // named voice.
  Json layer = source;
  if (!layer.is_object()) throw RecipeError(where + ": expected an object");
  if (const auto named = layer.find("voice"); named != layer.end()) {
    const auto voices = recipe.find("voices");
    if (!named->is_string() || voices == recipe.end() || !voices->contains(named->get<std::string>())) {
      throw RecipeError(where + ".voice: names no voice of \"voices\"");
    }
    Json merged = (*voices)[named->get<std::string>()];
    // "voice" is not an allowed field below, so it must go before the merge. For the same reason a
    // named voice cannot itself start from another one.
    layer.erase("voice");
    // A merge patch goes into nested objects: a layer giving only "envelope": {"release": 1} keeps
    // the voice's other envelope fields, and a null removes a field.
    merged.merge_patch(layer);
    layer = std::move(merged);
  }
  CheckFields(layer, where, {"wave",   "width",  "level",  "envelope", "gate",  "pitch", "vibrato",   "fm",
                             "filter", "unison", "detune", "drive",    "notes", "note",  "frequency", "duration",
                             "at",     "repeat", "gain",   "pan",      "echo",  "seed"});

  Layer result;
  ReadVoice(layer, where, result.voice);
  result.gain = Number(layer, "gain", 1, where, 0, 10);
  result.pan = Number(layer, "pan", 0, where, -1, 1);
  // The default seed is the layer's position counted from 1, so moving a layer changes its noise
  // unless it names a seed.
  result.seed = static_cast<uint64_t>(Number(layer, "seed", static_cast<double>(seed), where, 0, 1e9));
  if (const auto found = layer.find("echo"); found != layer.end()) {
    const std::string place = where + ".echo";
    CheckFields(*found, place, {"time", "feedback", "mix"});
    // The range is checked in the recipe's own unit and the value is scaled afterwards: 0.5 at a
    // tempo of 120 becomes 0.25 s.
    result.echo.time = Number(*found, "time", 0.25, place, 0.001, 10) * unit;
    result.echo.feedback = Number(*found, "feedback", 0.3, place, 0, 0.95);
    result.echo.mix = Number(*found, "mix", 0.3, place, 0, 1);
  }

  double frequency = 440;
  if (const auto found = layer.find("note"); found != layer.end()) {
    if (!found->is_string()) throw RecipeError(where + ".note: expected a note name");
    try {
      frequency = NoteFrequency(found->get<std::string>());
    } catch (const std::invalid_argument&) {
      throw RecipeError(fmt::format("{}.note: cannot read the note \"{}\"", where, found->get<std::string>()));
    }
  }
  // The note only serves as the fallback here, so "frequency" wins when both are given.
  frequency = Number(layer, "frequency", frequency, where, 1, 20000);

  double time = Number(layer, "at", 0, where, 0, longestClip) * unit;
  const int repeat = static_cast<int>(Number(layer, "repeat", 1, where, 1, 1000));
  const auto notes = layer.find("notes");
  if (notes == layer.end()) {
    const auto duration = OptionalNumber(layer, "duration", where, 0, longestClip);
    if (!duration) throw RecipeError(where + ": a layer needs \"notes\", or a \"duration\" for its one note");
    for (int i = 0; i < repeat; ++i, time += *duration * unit)
      result.notes.push_back({time, *duration * unit, frequency, 1});
    return result;
  }

  std::vector<std::string> texts;
  if (notes->is_string()) {
    texts.push_back(notes->get<std::string>());
  } else if (notes->is_array() && std::ranges::all_of(*notes, [](const Json& text) { return text.is_string(); })) {
    for (const Json& text : *notes)
      texts.push_back(text.get<std::string>());
  } else {
    throw RecipeError(where + ".notes: expected a text or a list of texts");
  }
  // Lives outside the loops, as does `time`, so both run on from text to text and through the
  // repeats. When "C4 E4/0.5" repeats, C4 lasts one unit the first time and half a unit the
  // second.
  double length = unit;
  for (int i = 0; i < repeat; ++i) {
    for (size_t j = 0; j < texts.size(); ++j)
      ParseNotes(texts[j], unit, frequency, time, length, result.notes, fmt::format("{}.notes[{}]", where, j));
  }
  return result;
}

/// A room after Schroeder: parallel combs that ring, damped, then all-passes that smear their echoes.
void Reverberate(std::vector<double>& mix, int channels, double amount, double room, double damp) {
  // Delays in samples, from about 25 to 37 ms. They differ so that the echoes of the combs do not
  // fall together into one audible beat.
  constexpr std::array<int, 8> combs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  constexpr std::array<int, 4> passes{556, 441, 341, 225};
  // Lengthens each delay of the second channel, so that the two sides ring differently and the
  // room sounds wide.
  constexpr int spread = 23;
  // Runs from 0.7 to 0.98; staying below 1 is what makes the ringing die away.
  const double feedback = 0.7 + 0.28 * room;
  const double dull = 0.4 * damp;
  const size_t frames = mix.size() / channels;

  for (int channel = 0; channel < channels; ++channel) {
    std::vector<double> wet(frames, 0.0);
    for (const int length : combs) {
      std::vector<double> line(length + channel * spread, 0.0);
      double kept = 0;
      size_t at = 0;
      for (size_t n = 0; n < frames; ++n) {
        const double out = line[at];
        // A one-pole lowpass inside the loop, so high frequencies lose more on every pass round
        // the comb than low ones do. With `damp` at 0 it lets the signal through unchanged.
        kept = out * (1 - dull) + kept * dull;
        line[at] = mix[n * channels + channel] * 0.015 + kept * feedback;
        wet[n] += out;
        if (++at == line.size()) at = 0;
      }
    }
    for (const int length : passes) {
      std::vector<double> line(length + channel * spread, 0.0);
      size_t at = 0;
      for (size_t n = 0; n < frames; ++n) {
        const double delayed = line[at];
        // The passes run in series, each rewriting `wet` in place. The line has to be fed before
        // `wet[n]` is overwritten, as both statements need the incoming sample.
        line[at] = wet[n] + delayed * 0.5;
        wet[n] = delayed - wet[n];
        if (++at == line.size()) at = 0;
      }
    }
    // Added only after all combs have read the channel, so that they hear the dry mix and not each
    // other's output.
    for (size_t n = 0; n < frames; ++n)
      mix[n * channels + channel] += wet[n] * amount * 3;
  }
}

} // namespace

double NoteFrequency(std::string_view name) {
  static constexpr std::array<int, 7> steps{9, 11, 0, 2, 4, 5, 7}; // A B C D E F G, from C
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::invalid_argument("not a note");
  int semitone = steps[name[0] - 'A'];
  size_t at = 1;
  // Accidentals stack and may leave the octave: "F##4" equals G4, and "Cb4" is B3, because the
  // octave digit belongs to the letter.
  for (; at < name.size() && (name[at] == '#' || name[at] == 'b'); ++at)
    semitone += name[at] == '#' ? 1 : -1;
  const std::string_view octave = name.substr(at);
  if (octave.size() != 1 || octave[0] < '0' || octave[0] > '9') throw std::invalid_argument("not a note");
  // Numbers semitones so that A4 is 12 * 5 + 9 = 69, the reference in the next line. C4 gives 60,
  // or about 261.6 Hz.
  const int midi = 12 * (octave[0] - '0' + 1) + semitone;
  return 440 * std::pow(2.0, (midi - 69) / 12.0);
}

Audio Render(const Json& recipe) {
  CheckFields(recipe, "recipe", {"layers", "voices", "tempo", "length", "loop", "stereo", "peak", "reverb"});
  const auto tempo = OptionalNumber(recipe, "tempo", "recipe", 20, 400);
  // Seconds per unit of recipe time: 0.5 at a tempo of 120, or 1 when times are already in
  // seconds.
  const double unit = tempo ? 60 / *tempo : 1;
  const auto length = OptionalNumber(recipe, "length", "recipe", 0.001, longestClip / unit);
  const bool loop = Flag(recipe, "loop", "recipe");
  const int channels = Flag(recipe, "stereo", "recipe") ? 2 : 1;
  const double peak = Number(recipe, "peak", 0.9, "recipe", 0.01, 1);
  if (loop && !length) throw RecipeError("recipe.loop: a loop needs a \"length\"");
  if (const auto voices = recipe.find("voices"); voices != recipe.end() && !voices->is_object()) {
    throw RecipeError("recipe.voices: expected an object of named voices");
  }

  const auto layers = recipe.find("layers");
  if (layers == recipe.end() || !layers->is_array() || layers->empty()) {
    throw RecipeError("recipe.layers: expected a list of layers");
  }
  std::vector<Layer> parsed;
  double end = 0;
  for (size_t i = 0; i < layers->size(); ++i) {
    parsed.push_back(ReadLayer(recipe, (*layers)[i], fmt::format("layers[{}]", i), unit, i + 1));
    end = std::max(end, parsed.back().End());
  }

  double reverbMix = 0;
  double room = 0.5;
  double damp = 0.5;
  if (const auto found = recipe.find("reverb"); found != recipe.end()) {
    CheckFields(*found, "recipe.reverb", {"mix", "room", "damp"});
    reverbMix = Number(*found, "mix", 0.2, "recipe.reverb", 0, 1);
    room = Number(*found, "room", 0.5, "recipe.reverb", 0, 1);
    damp = Number(*found, "damp", 0.5, "recipe.reverb", 0, 1);
    // Leaves room for the reverb's tail, from 0.5 s for the smallest room to 3 s for the largest.
    if (reverbMix > 0) end += 0.5 + 2.5 * room;
  }
  // `seconds` is what will be kept and `end` is how far the sound rings. The longer one is
  // rendered, so both are checked before memory is taken for the mix.
  const double seconds = length ? *length * unit : end;
  if (std::max(seconds, end) > longestClip) throw RecipeError("recipe: the clip would last more than ten minutes");

  std::vector<double> mix(Samples(std::max(seconds, end)) * channels, 0.0);
  for (const Layer& layer : parsed) {
    std::vector<double> dry;
    // Every note gets its own seed, so that repeated noise notes are not identical: note 2 of a
    // layer with seed 3 uses 23759.
    for (size_t i = 0; i < layer.notes.size(); ++i)
      RenderNote(layer.voice, layer.notes[i], layer.seed * 7919 + i, dry);
    // Extends the layer with silence up to the end of its echoes, since the loops below stop at
    // this size.
    dry.resize(Samples(layer.End()), 0.0);
    if (layer.echo.mix > 0) {
      const size_t delay = std::max<size_t>(1, Samples(layer.echo.time));
      // Echoes build up apart from the dry sound, which is still needed unmixed until the loop
      // ends. With mix and feedback both 0.3, successive repeats have gains of 0.3, 0.09 and
      // 0.027.
      std::vector<double> echoes(dry.size(), 0.0);
      for (size_t n = delay; n < dry.size(); ++n)
        echoes[n] = dry[n - delay] + layer.echo.feedback * echoes[n - delay];
      for (size_t n = 0; n < dry.size(); ++n)
        dry[n] += layer.echo.mix * echoes[n];
    }
    // Equal-power panning keeps a sound as loud wherever it is placed.
    const double angle = (layer.pan + 1) * pi / 4;
    // In the centre both gains are about 0.707, whose squares add up to 1; at -1 only the left
    // channel sounds. A mono clip ignores the pan.
    const std::array<double, 2> gains =
        channels == 2 ? std::array{std::cos(angle), std::sin(angle)} : std::array{1.0, 0.0};
    for (size_t n = 0; n < dry.size() && n * channels < mix.size(); ++n) {
      for (int c = 0; c < channels; ++c)
        mix[n * channels + c] += dry[n] * layer.gain * gains[c];
    }
  }
  // Comes before the loop is folded, so that the room's tail also wraps round to the start.
  if (reverbMix > 0) Reverberate(mix, channels, reverbMix, room, damp);

  const size_t frames = Samples(seconds);
  if (loop) {
    // The modulus is a whole number of frames, so samples stay in their own channel: with 100
    // stereo frames, sample 205 lands on 5. A tail longer than the clip wraps more than once.
    for (size_t n = frames * channels; n < mix.size(); ++n)
      mix[n % (frames * channels)] += mix[n];
  } else if (length) {
    // Cutting at a given length may fall in the middle of a wave, so the last 5 ms fade out, with
    // the final frame at exactly 0. A shorter clip fades over its whole length.
    const size_t fade = std::min<size_t>(frames, Samples(0.005));
    for (size_t n = 0; n < fade; ++n) {
      for (int c = 0; c < channels; ++c)
        mix[(frames - 1 - n) * channels + c] *= static_cast<double>(n) / fade;
    }
  }
  mix.resize(frames * channels);

  double loudest = 0;
  for (const double sample : mix)
    loudest = std::max(loudest, std::abs(sample));
  // Also catches layers made only of rests, and avoids dividing by a peak of nearly nothing below.
  if (!(loudest > 1e-9)) throw RecipeError("recipe: it makes no sound");

  Audio audio{channels, {}};
  audio.samples.reserve(mix.size());
  for (const double sample : mix)
    audio.samples.push_back(static_cast<float>(sample * peak / loudest));
  // Only a clip without a given length is trimmed; otherwise the caller gets the exact length
  // asked for.
  if (!length) {
    // What is left of a tail below half of the smallest step is silence, and need not be stored.
    size_t kept = audio.samples.size();
    while (kept > 0 && std::abs(audio.samples[kept - 1]) < 0.5f / 32768)
      --kept;
    // Rounds up to a whole frame, so a stereo clip keeps both channels of its last one: 5 samples
    // become 6.
    audio.samples.resize((kept + channels - 1) / channels * channels);
  }
  return audio;
}

Audio RenderText(std::string_view text) {
  Json recipe;
  try {
    // The last two arguments let the parser throw and make it skip comments.
    recipe = Json::parse(text, nullptr, true, true);
  } catch (const Json::parse_error& error) {
    throw RecipeError(fmt::format("not JSON: {}", error.what()));
  }
  return Render(recipe);
}

void WriteWav(const Audio& audio, const std::filesystem::path& file) {
  // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
  const auto put = [](std::ostream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  const uint32_t data = static_cast<uint32_t>(audio.samples.size() * 2);
  const auto channels = static_cast<uint32_t>(audio.channels);

  // The partial file lies beside the target, so the rename stays within one directory. If writing
  // fails, the existing target keeps its contents.
  std::filesystem::path partial = file;
  partial += ".partial";
  {
    // The enclosing block closes the stream before the rename, which some platforms refuse for an
    // open file.
    std::ofstream out(partial, std::ios::binary);
    out << "RIFF";
    // The size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header, then the samples.
    put(out, 36 + data, 4);
    out << "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2); // PCM
    put(out, channels, 2);
    put(out, sampleRate, 4);
    put(out, sampleRate * channels * 2, 4);
    put(out, channels * 2, 2);
    put(out, 16, 2);
    out << "data";
    put(out, data, 4);
    for (const float sample : audio.samples) {
      // Clamping matters for audio not made by Render, as a value past full scale would otherwise
      // not fit into 16 bits.
      const auto value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767));
      put(out, static_cast<uint16_t>(value), 2);
    }
    // Stream errors persist, so this one check also covers a failed open and every write before
    // it.
    if (!out.flush()) throw std::runtime_error("cannot write " + partial.string());
  }
  std::filesystem::rename(partial, file);
}

} // namespace SoundTool
