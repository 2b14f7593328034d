/*
 * Renders small recipes, given as JSON text, and checks the samples that come out: pitch, timing,
 * loudness, centring, looping and panning. MeasuredFrequency and Loudest do the listening, on the
 * first channel and over a span in seconds. Further tests check note names, the messages for
 * refused recipes, and the bytes of a written WAV file.
 */
#include "sound/synth.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

using namespace SoundTool;
using testing::HasSubstr;

/// The frequency of a steady tone, from the rising zero crossings of its first channel.
double MeasuredFrequency(const Audio& audio, double from, double to) {
  const auto first = static_cast<size_t>(from * sampleRate);
  const auto last = static_cast<size_t>(to * sampleRate);
  int crossings = 0;
  size_t firstCrossing = 0;
  size_t lastCrossing = 0;
  // Starts one frame late because each step also reads the frame before it.
  for (size_t n = first + 1; n < last; ++n) {
    const float before = audio.samples[(n - 1) * audio.channels];
    const float now = audio.samples[n * audio.channels];
    if (before < 0 && now >= 0) {
      if (crossings++ == 0) firstCrossing = n;
      lastCrossing = n;
    }
  }
  // A run of crossings spans one period fewer than its count: 11 crossings over 0.025 s are 10
  // periods, so 400 Hz. The span must hold at least two crossings, or the division is by zero.
  return (crossings - 1) * static_cast<double>(sampleRate) / static_cast<double>(lastCrossing - firstCrossing);
}

// The end is excluded, and the span must lie within the audio, as the index is not checked.
float Loudest(const Audio& audio, double from, double to) {
  float loudest = 0;
  for (auto n = static_cast<size_t>(from * sampleRate); n < static_cast<size_t>(to * sampleRate); ++n)
    loudest = std::max(loudest, std::abs(audio.samples[n * audio.channels]));
  return loudest;
}

TEST(SoundRecipe, NamesNotesByPitch) {
  const std::vector<std::pair<std::string, double>> notes{
      {"A4", 440}, {"A5", 880}, {"C4", 261.626}, {"C#4", 277.183}, {"Db4", 277.183}, {"B3", 246.942}, {"G#2", 103.826}};
  for (const auto& [name, frequency] : notes)
    EXPECT_NEAR(NoteFrequency(name), frequency, 0.01) << name;
  // Wrong letter, no octave, lower case, a sharp without an octave, a two-digit octave, and an
  // unknown accidental.
  for (const std::string_view bad : {"H4", "A", "a4", "A#", "A10", "Ax4"})
    EXPECT_THROW(NoteFrequency(bad), std::invalid_argument) << bad;
}

TEST(SoundRecipe, PlaysItsNotesAtTheirPitchAndTimeScaledToItsPeak) {
  const Audio audio = RenderText(R"({
    // Two beats of A4, a rest, then E5 held until the end.
    "tempo": 120, "peak": 0.5,
    "layers": [{ "wave": "sine", "envelope": { "attack": 0.01, "release": 0.01 }, "notes": "A4/2 -/1 E5/1" }]
  })");

  EXPECT_EQ(audio.channels, 1);
  // At 120 beats a minute a beat lasts 0.5 s: A4 fills 0 to 1 s, the rest lasts until 1.5 s and E5
  // until 2 s, with 0.01 s of release after it.
  EXPECT_NEAR(audio.Seconds(), 2.01, 0.01);
  EXPECT_NEAR(MeasuredFrequency(audio, 0.1, 0.9), 440, 1);
  EXPECT_NEAR(MeasuredFrequency(audio, 1.6, 1.9), 659.26, 2);
  EXPECT_NEAR(Loudest(audio, 0, audio.Seconds()), 0.5, 0.001);
  // The window lies inside the rest and begins after A4's release has run out.
  EXPECT_LT(Loudest(audio, 1.05, 1.45), 1e-4) << "the rest is silent";
}

TEST(SoundRecipe, EveryWaveStaysCentred) {
  for (const std::string wave : {"sine", "triangle", "square", "saw"}) {
    const Audio audio =
        RenderText(R"({"layers": [{"wave": ")" + wave +
                   R"(", "width": 0.2, "note": "A3", "duration": 1, "envelope": {"attack": 0, "release": 0}}]})");
    // The mean shows any constant offset. A pulse between 1 and -1 that is high for 0.2 of its
    // period would average 0.2 - 0.8 = -0.6.
    double sum = 0;
    for (const float sample : audio.samples)
      sum += sample;
    EXPECT_NEAR(sum / static_cast<double>(audio.samples.size()), 0, 0.01) << wave;
  }
}

TEST(SoundRecipe, ALoopHasItsLengthAndCarriesItsTailOverToTheStart) {
  const Audio audio = RenderText(R"({
    "length": 1, "loop": true, "stereo": true,
    "voices": { "bell": { "wave": "triangle", "envelope": { "attack": 0.001, "decay": 0.5, "sustain": 0, "release": 0.4 } } },
    "layers": [{ "voice": "bell", "note": "C5", "at": 0.7, "duration": 0.6, "pan": -1 }]
  })");

  EXPECT_EQ(audio.channels, 2);
  // The length stays exactly one second although the note runs from 0.7 to 1.3 s and then
  // releases; what passes 1 s is expected at the start.
  EXPECT_EQ(audio.samples.size(), 2u * sampleRate);
  EXPECT_GT(Loudest(audio, 0, 0.1), 0.01) << "the note rings on from the end into the start";
  float right = 0;
  // Channels alternate sample by sample, so the odd indexes are the right one.
  for (size_t n = 1; n < audio.samples.size(); n += 2)
    right = std::max(right, std::abs(audio.samples[n]));
  EXPECT_LT(right, 1e-6) << "panned hard left";
}

TEST(SoundRecipe, RefusesWhatItCannotMakeAndSaysWhere) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {R"({"layers": [{"duration": 1, "envelop": {}}]})", R"(layers[0]: unknown field "envelop")"},
      {R"({"layers": [{"notes": "C4/1 Q4/1"}]})", R"(layers[0].notes[0]: cannot read the note "Q4/1")"},
      {R"({"layers": [{"duration": 1, "wave": "organ"}]})", "layers[0].wave: expected one of sine, triangle"},
      {R"({"layers": [{"duration": 1, "filter": {"from": -5}}]})", "layers[0].filter.from: -5 is outside"},
      {R"({"layers": [{"voice": "pad", "duration": 1}]})", "layers[0].voice: names no voice"},
      {R"({"layers": [{"notes": "-/1 -/2"}]})", "it makes no sound"},
      {R"({"layers": [{"gain": 1}]})", "a layer needs \"notes\""},
      {R"({"loop": true, "layers": [{"duration": 1}]})", "a loop needs a \"length\""},
      {R"({"layers": [{"duration": 1}], "length": 1e9})", "recipe.length"},
      {R"({"layers": [)", "not JSON"},
  };
  for (const auto& [recipe, message] : cases) {
    try {
      // Only a RecipeError counts as a refusal; another type of exception escapes the loop and
      // fails the test.
      RenderText(recipe);
      ADD_FAILURE() << recipe << " was accepted";
    } catch (const RecipeError& error) {
      EXPECT_THAT(error.what(), HasSubstr(message)) << recipe;
    }
  }
}

TEST(SoundRecipe, WritesPcmThatOtherProgramsRead) {
  const Testing::TemporaryFolder folder;
  const Audio audio{2, {0.0f, 1.0f, -1.0f, 0.5f}};
  WriteWav(audio, folder.Path() / "clip.wav");

  std::ifstream in(folder.Path() / "clip.wav", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // A 44-byte header, then four samples of two bytes.
  ASSERT_EQ(bytes.size(), 44u + 8u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  // Joins two bytes, low one first; the casts to unsigned keep a byte above 127 from
  // sign-extending.
  const auto word = [&](size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
  };
  EXPECT_EQ(word(22), 2) << "channels";
  EXPECT_EQ(word(24) | word(26) << 16, sampleRate);
  EXPECT_EQ(word(40), 8) << "bytes of samples";
  // Samples start at byte 44, so 46 holds the second, 1.0, and 48 the third, -1.0, which maps to
  // -32767 and not to -32768.
  EXPECT_EQ(static_cast<int16_t>(word(46)), 32767);
  EXPECT_EQ(static_cast<int16_t>(word(48)), -32767);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "clip.wav.partial"));
}

} // namespace
