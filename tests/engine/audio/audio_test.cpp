/*
 * Plays generated sounds with no device, with one that fails to open and with SDL's dummy driver.
 * PlayThrough holds the expectations common to all three, because a source keeps its time by
 * frames and not by the device. The later tests ask SDL_mixer directly whether a sound went to the
 * music stream or to a channel.
 */
#include "engine/audio/audio_source.h"
#include "engine/audio/register.h"
#include "engine/scene/scene_fixture.h"
#include "engine/scene/time.h"

#include <SDL_mixer.h>

#include <cstdlib>

namespace {

using namespace Engine;
using namespace Testing;

/// A mono 16-bit sound of `seconds` at 8000 samples a second: a plain tone.
std::string Wave(float seconds) {
  // For 0.5 seconds this is 4000 samples, or 8000 bytes of data at two bytes each.
  const uint32_t samples = static_cast<uint32_t>(seconds * 8000);
  std::string bytes;
  // Writes the lowest byte first, as the WAVE format requires, whatever the machine's own byte
  // order.
  const auto put = [&](uint32_t value, int size) {
    for (int index = 0; index < size; ++index)
      bytes.push_back(static_cast<char>((value >> (8 * index)) & 0xFF));
  };
  bytes += "RIFF";
  // The size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk and 8 for the
  // data chunk's header make 36, plus the samples.
  put(36 + samples * 2, 4);
  bytes += "WAVEfmt ";
  // A 16-byte format chunk: PCM, one channel, 8000 samples and 16000 bytes a second, 2 bytes a
  // frame, 16 bits a sample.
  put(16, 4), put(1, 2), put(1, 2), put(8000, 4), put(16000, 4), put(2, 2), put(16, 2);
  bytes += "data";
  put(samples * 2, 4);
  // Eight samples high and eight low make a square wave of 8000 / 16 = 500 Hz.
  for (uint32_t index = 0; index < samples; ++index)
    put(static_cast<uint16_t>(index % 16 < 8 ? 4000 : -4000), 2);
  return bytes;
}

class AudioTest : public SceneTest {
protected:
  AudioTest() {
    RegisterAudioTypes();
    content.Write("Sounds/TileSwap.wav", Wave(0.5f));
    content.Write("Sounds/Music.wav", Wave(2.0f));
    // The twelve-second sounds are the ones the streaming test uses. The short ones play on
    // channels.
    content.Write("Sounds/Tune.wav", Wave(12.0f));
    content.Write("Sounds/OtherTune.wav", Wave(12.0f));
    content.Write("Sounds/Broken.wav", "not a sound at all");
    Remount();
    Scenes::Create("Level");
  }

  ~AudioTest() override { Audio::Close(); }

  AudioSource& Source(const std::string& clip) {
    AudioSource& source = CreateObject("Sound")->AddComponent<AudioSource>();
    source.SetClip(AudioClip::Load(clip));
    return source;
  }

  /// Plays through a source's life, as the sound pool does.
  void PlayThrough() {
    const auto clip = AudioClip::Load("Sounds/TileSwap");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "TileSwap");
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    EXPECT_EQ(AudioClip::Load("Sounds/Nothing"), nullptr);
    EXPECT_THROW(AudioClip::Load("Sounds/Broken"), FormatError);

    AudioSource& swap = Source("Sounds/TileSwap");
    swap.SetVolume(0.85f);
    swap.Play();
    EXPECT_TRUE(swap.IsPlaying());
    Frames(1, 0.3f);
    EXPECT_TRUE(swap.IsPlaying());
    EXPECT_FLOAT_EQ(swap.PlaybackTime(), 0.3f);
    Frames(1, 0.3f);
    EXPECT_FALSE(swap.IsPlaying()) << "ended with its clip";

    AudioSource& delayed = Source("Sounds/TileSwap");
    delayed.PlayDelayed(0.2f);
    Frames(1, 0.1f);
    EXPECT_TRUE(delayed.IsPlaying());
    EXPECT_EQ(delayed.PlaybackTime(), 0);
    // 0.6 seconds since the call, less the delay of 0.2, leaves 0.4. The next frame reaches 0.75,
    // past delay and length together at 0.7.
    Frames(1, 0.5f);
    EXPECT_FLOAT_EQ(delayed.PlaybackTime(), 0.4f);
    Frames(1, 0.15f);
    EXPECT_FALSE(delayed.IsPlaying()) << "delay and length";

    AudioSource& music = Source("Sounds/Music");
    music.SetLoop(true);
    music.SetMute(true);
    music.Play();
    // Five seconds of a two-second loop leave the playback time at 1.0.
    Frames(5, 1.0f);
    EXPECT_TRUE(music.IsPlaying()) << "looped, and muted but playing";
    music.SetMute(false);
    EXPECT_FLOAT_EQ(music.PlaybackTime(), 1.0f);
    music.GetObject().SetActive(false);
    EXPECT_FALSE(music.IsPlaying()) << "disabling stops it";

    AudioSource& stopped = Source("Sounds/TileSwap");
    stopped.Play();
    stopped.Play();
    stopped.Stop();
    EXPECT_FALSE(stopped.IsPlaying());
    stopped.SetClip(nullptr);
    stopped.Play();
    EXPECT_FALSE(stopped.IsPlaying()) << "nothing to play";

    // Time scale does not slow sound.
    Time::SetScale(0);
    swap.Play();
    Frames(1, 0.6f);
    EXPECT_FALSE(swap.IsPlaying());
    Time::SetScale(1);
  }
};

TEST_F(AudioTest, WithoutADeviceSourcesAreSilentButKeepTheirTime) {
  ASSERT_FALSE(Audio::HasDevice());
  PlayThrough();
}

TEST_F(AudioTest, ADeviceThatCannotOpenLeavesTheGameSilent) {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  // Copied to a string because setenv may invalidate the pointer that getenv returned.
  const std::string before = driver ? driver : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(Audio::Open());
  setenv("SDL_AUDIODRIVER", before.c_str(), 1);
  EXPECT_THAT(log.Take(Log::Level::Info), testing::Contains(testing::HasSubstr("the game plays silently")));
  PlayThrough();
}

TEST_F(AudioTest, OnADeviceSourcesPlayAndStopOnTheirOwnChannels) {
  // The last argument of 0 keeps a driver that the environment already names.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ASSERT_TRUE(Audio::Open());
  PlayThrough();
  std::vector<AudioSource*> many;
  // Asks for more sounds than there are channels, so the last source has none but must still play
  // and end on time.
  for (int index = 0; index < 80; ++index) {
    many.push_back(&Source("Sounds/TileSwap"));
    many.back()->Play();
  }
  EXPECT_TRUE(many.back()->IsPlaying()) << "more sounds than channels still keep their time";
  many.front()->Stop();
  Frames(1, 1.0f);
  EXPECT_FALSE(many.back()->IsPlaying());
  EXPECT_THAT(log.TakeErrors(), testing::IsEmpty());
}

TEST_F(AudioTest, ATuneIsStreamedOneAtATimeAndHeldWithTheRestWhileTheGameIsAway) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ASSERT_TRUE(Audio::Open());
  AudioSource& tune = Source("Sounds/Tune");
  tune.SetLoop(true);
  tune.SetVolume(0.5f);
  tune.Play();
  // SDL_mixer has a single music stream, and the tune takes it. An argument of -1 below asks about
  // all channels, or reads the music volume without changing it.
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_EQ(Mix_Playing(-1), 0) << "the tune is not held whole";
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  tune.SetMute(true);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);

  AudioSource& other = Source("Sounds/OtherTune");
  other.Play();
  EXPECT_TRUE(other.IsPlaying());
  // The stream is taken, so the second tune is loaded whole onto an ordinary channel.
  EXPECT_EQ(Mix_Playing(-1), 1) << "a second tune meanwhile plays whole";

  Audio::Pause(true);
  EXPECT_TRUE(Mix_PausedMusic());
  EXPECT_EQ(Mix_Paused(-1), 1);
  Audio::Pause(false);
  EXPECT_FALSE(Mix_PausedMusic());
  EXPECT_EQ(Mix_Paused(-1), 0);

  other.Stop();
  EXPECT_TRUE(Mix_PlayingMusic()) << "stopping one source leaves the other's sound";
  tune.Stop();
  EXPECT_FALSE(Mix_PlayingMusic());
  // Played on a channel before, the same source now gets the stream, since tune gave it up.
  other.Play();
  EXPECT_TRUE(Mix_PlayingMusic()) << "the stream is free again";
  EXPECT_THAT(log.TakeErrors(), testing::IsEmpty());
}

TEST_F(AudioTest, ASoundThatFailsToLoadIsToldOfOnceAndTriedAgainWhenPlayedNext) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ASSERT_TRUE(Audio::Open());
  // The clip is read here while the file is still good. The sound itself is read when played, so
  // the overwritten file only matters then.
  AudioSource& swap = Source("Sounds/TileSwap");
  // The file turns unreadable after its clip was read, and comes back.
  content.Write("Sounds/TileSwap.wav", "gone for a moment");
  swap.Play();
  // Fails like the first, yet the list below allows a single warning for both.
  swap.Play();
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_THAT(log.Take(Log::Level::Warning),
              testing::ElementsAre(testing::HasSubstr("The sound Sounds/TileSwap cannot be played")));
  content.Write("Sounds/TileSwap.wav", Wave(0.5f));
  swap.Play();
  EXPECT_EQ(Mix_Playing(-1), 1) << "it plays once it can be read";
  EXPECT_THAT(log.TakeErrors(), testing::IsEmpty());
}

} // namespace
