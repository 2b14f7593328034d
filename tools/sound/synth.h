#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

/// Synthesises the game's sounds and music from short recipes, so that every clip is made by the build.
///
/// A recipe is a JSON object (comments allowed):
///   "layers"   what plays: a list of layers, each a voice with its notes
///   "voices"   named voices that layers start from ("voice": "name"), the layer's own fields overriding them
///   "tempo"    beats a minute; when given, the times and lengths of notes and layers are in beats, else in seconds
///   "length"   the length of the clip; by default, until the last layer falls silent
///   "loop"     what rings on past the length is laid over the start, so that the clip loops without a seam
///   "stereo"   two channels instead of one
///   "peak"     the loudest sample as a fraction of full scale (0.9 by default): the clip is scaled to it
///   "reverb"   a room: "mix", "room" (0 to 1, its size) and "damp" (0 to 1, how dull its echoes are)
/// A layer: "notes" (text, or a list of texts that follow each other), or one "note" or "frequency" with its
/// "duration"; "at" (when it starts), "repeat", "gain", "pan" (-1 left to 1 right), "echo" ("time", "feedback", "mix").
/// Notes are written "C4/1 E4+G4/0.5 -/2 x/0.25*0.6": note names (chords joined by "+"), "-" for a rest, "x" for
/// the layer's own "note" or "frequency"; then "/" and the length (else the previous note's), "*" and the velocity.
/// "|" marks a bar and is skipped.
/// A voice: "wave" (sine, triangle, square, saw, noise), "width" (of a square), "level", "envelope" ("attack",
/// "decay", "sustain", "release", in seconds; with no sustain each note rings through its decay), "gate" (the part of a
/// note's length that it is held), "pitch" (a glide from the ratio "from" to the ratio "to" in "time" seconds),
/// "vibrato" ("rate", "depth" as a ratio), "fm" (a sine of the note times "ratio" bends the phase by "index", moving to
/// "indexEnd" in "time"), "filter" ("type" lowpass, highpass or bandpass, cutoff "from" moving to "to" in "time", "q",
/// and "follow": cutoffs are multiples of the note), "unison" (copies, spread over "detune" cents) and "drive" (soft
/// clipping).
namespace SoundTool {

/// A recipe that cannot be made. The message names the place in the recipe.
struct RecipeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr int sampleRate = 44100;

struct Audio {
  int channels = 1;
  /// Interleaved when there are two channels, each sample in [-1, 1].
  std::vector<float> samples;

  double Seconds() const { return static_cast<double>(samples.size()) / channels / sampleRate; }
};

/// The frequency of a note name such as "A4" (440 Hz), "C#5" or "Eb3".
double NoteFrequency(std::string_view name);

/// Throws `RecipeError` for a recipe that is malformed, names an unknown field or value, or makes no sound.
Audio Render(const nlohmann::json& recipe);

/// Parses the text of a recipe, which may hold comments, and renders it.
Audio RenderText(std::string_view text);

/// Writes 16-bit PCM, replacing the file only once it is complete.
void WriteWav(const Audio& audio, const std::filesystem::path& file);

} // namespace SoundTool
