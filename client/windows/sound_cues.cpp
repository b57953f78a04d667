#include "sound_cues.h"

#include <QFile>

#include <mpg123.h>
#include <portaudio.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace Tovel {

namespace {

constexpr int32_t FRAMES_PER_BUFFER = 1024;
constexpr double OUTPUT_LATENCY_SECONDS = 0.03;
// Used when the device tells no rate of its own, and for the silent output.
constexpr int32_t FALLBACK_SAMPLE_RATE = 44100;
constexpr int32_t MAX_OUTPUT_CHANNELS = 2;
constexpr size_t DECODE_BUFFER_BYTES = 32768;

bool IsCueIndex(int32_t index) { return index >= 0 && index < SOUND_CUE_COUNT; }

// Frees a decoder however decoding ends.
struct DecoderHandle {
  mpg123_handle* Handle = nullptr;
  ~DecoderHandle() {
    if (Handle) mpg123_delete(Handle);
  }
};

// The audio back ends write their probing failures (no sound card, no sound
// server) straight to standard error, while a missing device is meant to
// leave the client silent. This sends standard error to the null device for
// the guard's life. Main thread only, during start-up and shut-down; the
// engines' output comes through their own pipes and is not affected.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

int PortAudioCallback(const void* /*input*/, void* output, unsigned long frames,
                      const PaStreamCallbackTimeInfo* /*time*/, PaStreamCallbackFlags /*flags*/, void* mixer) {
  static_cast<CueMixer*>(mixer)->Render(static_cast<float*>(output), static_cast<int64_t>(frames));
  return paContinue;
}

// Decodes every cue file of the folder into the mixer at the output's rate.
void LoadCueFiles(const QString& soundsFolder, int32_t rate, CueMixer& mixer) {
  for (int32_t i = 0; i < SOUND_CUE_COUNT; ++i) {
    QFile file(soundsFolder + u'/' + QLatin1String(SOUND_CUE_FILES[i]));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const std::optional<DecodedSound> sound = DecodeMp3(file.readAll());
    if (!sound) continue;
    mixer.SetCue(i, ConvertForOutput(*sound, rate, mixer.Channels()));
  }
}

}  // namespace

std::optional<DecodedSound> DecodeMp3(const QByteArray& bytes) {
  // Needed by older versions of the library before the first handle; later
  // ones do nothing here.
  static std::once_flag initialized;
  std::call_once(initialized, [] { mpg123_init(); });
  if (bytes.isEmpty()) return std::nullopt;

  DecoderHandle decoder;
  int error = MPG123_OK;
  decoder.Handle = mpg123_new(nullptr, &error);
  if (!decoder.Handle) return std::nullopt;
  mpg123_handle* mh = decoder.Handle;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Every rate, as 16-bit samples, which every build of the library gives.
  mpg123_format_none(mh);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(mh) != MPG123_OK) return std::nullopt;
  if (mpg123_feed(mh, reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<size_t>(bytes.size())) !=
      MPG123_OK)
    return std::nullopt;

  DecodedSound sound;
  std::vector<unsigned char> buffer(DECODE_BUFFER_BYTES);
  for (;;) {
    size_t done = 0;
    const int result = mpg123_read(mh, buffer.data(), buffer.size(), &done);
    if (result == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(mh, &rate, &channels, &encoding);
      if (encoding != MPG123_ENC_SIGNED_16 || channels < 1 || channels > 2 || rate <= 0) break;
      if (sound.Channels == 0) {
        sound.SampleRate = static_cast<int32_t>(rate);
        sound.Channels = channels;
      } else if (sound.SampleRate != rate || sound.Channels != channels) {
        break;
      }
    }
    if (done > 0 && sound.Channels > 0) {
      const size_t count = done / sizeof(int16_t);
      const auto* pcm = reinterpret_cast<const int16_t*>(buffer.data());
      for (size_t i = 0; i < count; ++i) sound.Samples.push_back(static_cast<float>(pcm[i]) / 32768.0f);
    }
    // With the whole file fed, asking for more data is the end.
    if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
  }
  // A frame may end early in a cut file: keep whole frames only.
  if (sound.Channels > 0) sound.Samples.resize(sound.Samples.size() / sound.Channels * sound.Channels);
  if (sound.Samples.empty()) return std::nullopt;
  return sound;
}

std::vector<float> ConvertForOutput(const DecodedSound& sound, int32_t rate, int32_t channels) {
  const int64_t inFrames = sound.Frames();
  if (inFrames == 0 || sound.SampleRate <= 0 || rate <= 0 || channels < 1) return {};
  const int32_t outChannels = std::min(channels, MAX_OUTPUT_CHANNELS);
  const int64_t outFrames = (inFrames * rate + sound.SampleRate - 1) / sound.SampleRate;
  const auto sampleAt = [&sound](int64_t frame, int32_t channel) -> float {
    const float* f = sound.Samples.data() + frame * sound.Channels;
    if (sound.Channels == 1) return f[0];
    if (channel >= 0) return f[channel];
    return 0.5f * (f[0] + f[1]);  // stereo into one channel
  };
  std::vector<float> out(static_cast<size_t>(outFrames * outChannels));
  const double step = static_cast<double>(sound.SampleRate) / rate;
  for (int64_t j = 0; j < outFrames; ++j) {
    const double at = j * step;
    const int64_t i0 = std::min(static_cast<int64_t>(at), inFrames - 1);
    const int64_t i1 = std::min(i0 + 1, inFrames - 1);
    const float t = static_cast<float>(at - static_cast<double>(i0));
    for (int32_t c = 0; c < outChannels; ++c) {
      const int32_t source = outChannels == 1 ? -1 : c;
      const float a = sampleAt(i0, source), b = sampleAt(i1, source);
      out[static_cast<size_t>(j * outChannels + c)] = a + (b - a) * t;
    }
  }
  return out;
}

// ---- CueMixer -----------------------------------------------------------

CueMixer::CueMixer(int32_t channels) : channels_(std::clamp(channels, 1, MAX_OUTPUT_CHANNELS)) {
  for (auto& p : position_) p.store(IDLE, std::memory_order_relaxed);
}

void CueMixer::SetCue(int32_t index, std::vector<float> samples) {
  if (!IsCueIndex(index)) return;
  samples.resize(samples.size() / channels_ * channels_);
  samples_[index] = std::move(samples);
  position_[index].store(IDLE, std::memory_order_relaxed);
}

bool CueMixer::HasCue(int32_t index) const { return IsCueIndex(index) && !samples_[index].empty(); }

void CueMixer::Play(int32_t index) {
  if (!HasCue(index)) return;
  position_[index].store(0, std::memory_order_release);
}

bool CueMixer::IsPlaying(int32_t index) const {
  return IsCueIndex(index) && position_[index].load(std::memory_order_acquire) != IDLE;
}

void CueMixer::SetVolume(float gain) { gain_.store(gain, std::memory_order_relaxed); }

void CueMixer::Render(float* out, int64_t frames) {
  const int64_t count = frames * channels_;
  std::fill(out, out + count, 0.0f);
  const float gain = gain_.load(std::memory_order_relaxed);
  for (int32_t i = 0; i < SOUND_CUE_COUNT; ++i) {
    int64_t at = position_[i].load(std::memory_order_acquire);
    if (at == IDLE) continue;
    const std::vector<float>& cue = samples_[i];
    const int64_t cueFrames = static_cast<int64_t>(cue.size()) / channels_;
    const int64_t n = std::clamp<int64_t>(cueFrames - at, 0, frames);
    const float* from = cue.data() + at * channels_;
    for (int64_t k = 0; k < n * channels_; ++k) out[k] += from[k] * gain;
    const int64_t next = at + n >= cueFrames ? IDLE : at + n;
    // A Play in the meantime has set the cue back to 0: keep that.
    position_[i].compare_exchange_strong(at, next, std::memory_order_acq_rel);
  }
  for (int64_t k = 0; k < count; ++k) out[k] = std::clamp(out[k], -1.0f, 1.0f);
}

// ---- SoundCues ----------------------------------------------------------

SoundCues::SoundCues(const Settings& settings, AudioOutput output) : settings_(settings), output_(output) {}

SoundCues::~SoundCues() { FreeSoundCues(); }

int32_t SoundCues::LoadSoundCues(const QString& programFolder) {
  FreeSoundCues();
  const QString soundsFolder = programFolder + u'/' + QLatin1String(SOUNDS_FOLDER);
  if (output_ == AudioOutput::NONE) {
    mixer_ = std::make_unique<CueMixer>(MAX_OUTPUT_CHANNELS);
    LoadCueFiles(soundsFolder, FALLBACK_SAMPLE_RATE, *mixer_);
    soundsLoaded_ = true;
    return 0;
  }

  QuietStandardError quiet;
  const PaError initError = Pa_Initialize();
  if (initError != paNoError) return initError;
  audioInitialized_ = true;
  const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
  const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
  if (!info || info->maxOutputChannels < 1) {
    FreeSoundCues();
    return SOUND_STATUS_NO_DEVICE;
  }
  const int32_t channels = std::min(info->maxOutputChannels, MAX_OUTPUT_CHANNELS);
  const int32_t rate =
      info->defaultSampleRate >= 1.0 ? static_cast<int32_t>(std::lround(info->defaultSampleRate)) : FALLBACK_SAMPLE_RATE;

  mixer_ = std::make_unique<CueMixer>(channels);
  LoadCueFiles(soundsFolder, rate, *mixer_);

  PaStreamParameters parameters{};
  parameters.device = device;
  parameters.channelCount = channels;
  parameters.sampleFormat = paFloat32;
  parameters.suggestedLatency = OUTPUT_LATENCY_SECONDS;
  PaStream* stream = nullptr;
  // The mixer clips itself.
  PaError error = Pa_OpenStream(&stream, nullptr, &parameters, rate, FRAMES_PER_BUFFER, paClipOff,
                                PortAudioCallback, mixer_.get());
  if (error != paNoError) {
    FreeSoundCues();
    return error;
  }
  stream_ = stream;
  error = Pa_StartStream(stream);
  if (error != paNoError) {
    FreeSoundCues();
    return error;
  }
  soundsLoaded_ = true;
  return 0;
}

void SoundCues::SetSoundCueVolume(int32_t percent) {
  if (!soundsLoaded_) return;
  mixer_->SetVolume(static_cast<float>(percent) / 100.0f);
}

void SoundCues::PlaySoundCue(int32_t index) {
  if (!settings_.PlaySound || !soundsLoaded_) return;
  mixer_->Play(index);
}

void SoundCues::FreeSoundCues() {
  soundsLoaded_ = false;
  if (!stream_ && !audioInitialized_) {
    mixer_.reset();
    return;
  }
  QuietStandardError quiet;
  if (stream_) {
    // Abort rather than stop: stopping would wait for the queued buffers.
    auto* stream = static_cast<PaStream*>(stream_);
    Pa_AbortStream(stream);
    Pa_CloseStream(stream);
    stream_ = nullptr;
  }
  if (audioInitialized_) {
    Pa_Terminate();
    audioInitialized_ = false;
  }
  // Only now that no callback can run may the samples go.
  mixer_.reset();
}

bool SoundCues::IsCueLoaded(int32_t index) const { return mixer_ && mixer_->HasCue(index); }

bool SoundCues::IsCuePlaying(int32_t index) const { return mixer_ && mixer_->IsPlaying(index); }

}  // namespace Tovel
