// The six sound cues (game begins, game over, illegal move, move, pass,
// ready): each MP3 of the "sounds" folder beside the program is decoded once
// into memory, and one output stream on the default audio device mixes the
// cues that are playing. Without an audio device, with a missing or
// undecodable file, or with the sound setting off, the cues are silent: no
// message, no wait.
#pragma once

#include "settings.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Tovel {

enum SoundCueIndex : int32_t {
  CUE_BEGIN = 0,      // a prepared game begins; analysis starts
  CUE_GAME_OVER = 1,  // a game ends; the replay jumps to the last ply
  CUE_ILLEGAL = 2,    // a move or placement is refused
  CUE_MOVE = 3,       // a move is sent, applied or stepped through
  CUE_PASS = 4,       // a pass is applied or confirmed
  CUE_READY = 5,      // a new game is set up, reset or taken back
};
constexpr int32_t SOUND_CUE_COUNT = 6;
constexpr const char* SOUND_CUE_FILES[SOUND_CUE_COUNT] = {
    "begin.mp3", "gameover.mp3", "illegal.mp3", "move.mp3", "pass.mp3", "ready.mp3",
};
constexpr const char* SOUNDS_FOLDER = "sounds";
// The volume the main window gives the cues once they are loaded.
constexpr int32_t SOUND_CUE_VOLUME_PERCENT = 25;
// LoadSoundCues's status when the system has no audio output device.
constexpr int32_t SOUND_STATUS_NO_DEVICE = -1;

// Decoded audio: interleaved samples in -1..1.
struct DecodedSound {
  int32_t SampleRate = 0;
  int32_t Channels = 0;  // 1 or 2
  std::vector<float> Samples;
  int64_t Frames() const { return Channels > 0 ? static_cast<int64_t>(Samples.size()) / Channels : 0; }
};

// Decodes a whole MP3 held in memory; nothing when the bytes hold no audio
// frame. Decoding stops where the stream changes its rate or channel count.
std::optional<DecodedSound> DecodeMp3(const QByteArray& bytes);

// The sound resampled (linearly) to rate and mapped to 1 or 2 channels
// (mono is doubled, stereo averaged), interleaved.
std::vector<float> ConvertForOutput(const DecodedSound& sound, int32_t rate, int32_t channels);

// The mix of the cues. The audio thread calls Render; the main thread calls
// Play and SetVolume at any time, which only store atomics, so neither side
// ever waits for the other. The samples themselves are set with SetCue only
// while no stream renders (before the stream starts), and stay unchanged
// until it is closed.
class CueMixer {
 public:
  explicit CueMixer(int32_t channels);

  int32_t Channels() const { return channels_; }
  // Sets the interleaved samples of a cue (Channels() per frame).
  void SetCue(int32_t index, std::vector<float> samples);
  bool HasCue(int32_t index) const;

  // Starts a cue from its beginning (again, when it is playing); an index
  // without samples is ignored.
  void Play(int32_t index);
  bool IsPlaying(int32_t index) const;
  // Gain of every cue on every channel (1.0 until set).
  void SetVolume(float gain);
  float Volume() const { return gain_.load(std::memory_order_relaxed); }

  // Writes frames x Channels() samples: the playing cues summed at the
  // volume, clipped to -1..1, and advances them.
  void Render(float* out, int64_t frames);

 private:
  // Frame position of each cue; IDLE when it is not playing.
  static constexpr int64_t IDLE = -1;
  static_assert(std::atomic<int64_t>::is_always_lock_free && std::atomic<float>::is_always_lock_free,
                "the audio thread must never wait on a lock");

  int32_t channels_;
  std::array<std::vector<float>, SOUND_CUE_COUNT> samples_;
  std::array<std::atomic<int64_t>, SOUND_CUE_COUNT> position_;
  std::atomic<float> gain_{1.0f};
};

// Where the cues are played: the default audio device, or nowhere (the cues
// are decoded and mixed, but no stream renders them).
enum class AudioOutput { DEFAULT_DEVICE, NONE };

// The cues of the main window, used on the main thread only. Playing is
// gated by the settings record's PlaySound, read at every play.
class SoundCues {
 public:
  explicit SoundCues(const Settings& settings, AudioOutput output = AudioOutput::DEFAULT_DEVICE);
  ~SoundCues();
  SoundCues(const SoundCues&) = delete;
  SoundCues& operator=(const SoundCues&) = delete;

  // Opens the audio output and decodes the cue files of programFolder's
  // "sounds" folder. Gives 0 or more on success; a negative status (the
  // audio library's error, or SOUND_STATUS_NO_DEVICE) leaves every cue
  // silent. A missing or undecodable file leaves only its own cue silent.
  int32_t LoadSoundCues(const QString& programFolder);
  // Volume of all cues as percent / 100 on both channels; nothing before
  // loading succeeded.
  void SetSoundCueVolume(int32_t percent);
  // Plays a cue once from its start without waiting for it; nothing unless
  // the sound setting is on and the cues are loaded.
  void PlaySoundCue(int32_t index);
  // Stops the output and frees everything; safe to call more than once.
  void FreeSoundCues();

  bool SoundsLoaded() const { return soundsLoaded_; }
  bool IsCueLoaded(int32_t index) const;
  bool IsCuePlaying(int32_t index) const;
  // The mix, when the cues are loaded.
  CueMixer* Mixer() { return mixer_.get(); }

 private:
  const Settings& settings_;
  AudioOutput output_;
  std::unique_ptr<CueMixer> mixer_;
  void* stream_ = nullptr;  // the audio library's stream
  bool audioInitialized_ = false;
  bool soundsLoaded_ = false;
};

}  // namespace Tovel
