/*
 * Checks the path from MP3 bytes to mixed output: decoding, conversion to the output's rate and
 * channels, mixing, and the SoundCues object that ties them together. Tests that need real MP3s
 * have sox and lame make them in a temporary folder, and are skipped where those tools are
 * missing; the conversion and mixer tests use samples written by hand. The mixer tests take the
 * audio thread's part by calling Render themselves. With AudioOutput::NONE no stream moves the
 * cues on, so a started cue stays at its first frame until a test renders. The two tests on the
 * default device are the ones that run a real callback.
 */
#include "sound_cues.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Tovel {
namespace {

using Test::TempDir;
using Test::WaitUntil;
using Test::WriteTextFile;

bool HaveEncoderTools() {
  return !QStandardPaths::findExecutable("sox").isEmpty() && !QStandardPaths::findExecutable("lame").isEmpty();
}

// True only if the program started, ended within 30 seconds, did not crash and returned 0. The
// exit code means nothing after a crash, so the exit status is tested first.
bool Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Writes a sine tone of the given length as an MP3.
bool MakeMp3(const QString& path, double seconds, int rate, int channels) {
  // The WAV lies beside the MP3 and is removed whether or not the encoding worked. lame runs only
  // if sox succeeded. The volume of 0.5 is the peak that later tests measure.
  const QString wav = path + ".wav";
  const bool ok = Run("sox", {"-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b", "16", wav,
                              "synth", QString::number(seconds), "sine", "440", "vol", "0.5"}) &&
                  Run("lame", {"--quiet", wav, path});
  QFile::remove(wav);
  return ok;
}

// A file that can't be opened gives an empty array, which DecodeMp3 refuses, so the calling test
// fails at its own check.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// the test body would go on.
#define REQUIRE_ENCODER()                                                             \
  if (!HaveEncoderTools()) GTEST_SKIP() << "sox and lame are needed to make test MP3s"

// ---- decoding -----------------------------------------------------------

TEST(SoundDecode, DecodesAGeneratedMp3) {
  REQUIRE_ENCODER();
  struct Case { int rate, channels; };
  // One mono and one stereo case at different rates, so a fixed rate or channel count in the
  // decoder would show. At 22050 Hz half a second is 11025 frames, with 2304 allowed either way.
  for (const Case c : {Case{22050, 1}, Case{44100, 2}}) {
    TempDir dir;
    ASSERT_TRUE(MakeMp3(dir.File("tone.mp3"), 0.5, c.rate, c.channels));
    const std::optional<DecodedSound> sound = DecodeMp3(ReadBytes(dir.File("tone.mp3")));
    ASSERT_TRUE(sound) << c.rate;
    EXPECT_EQ(sound->SampleRate, c.rate);
    EXPECT_EQ(sound->Channels, c.channels);
    // Half a second, give or take the encoder's padding of a frame or two.
    EXPECT_NEAR(static_cast<double>(sound->Frames()), 0.5 * c.rate, 2 * 1152.0) << c.rate;
    // MP3 is lossy, so the peak is only near the 0.5 that was generated.
    EXPECT_NEAR(Peak(sound->Samples), 0.5, 0.1);
  }
}

TEST(SoundDecode, RefusesBytesWithoutAudio) {
  // A generator with a fixed seed gives the same noise on every run. The top byte is taken because
  // the low bits of such a generator repeat after a short period.
  QByteArray noise(4096, '\0');
  uint32_t x = 12345;
  for (char& b : noise) {
    x = x * 1103515245u + 12345u;
    b = static_cast<char>(x >> 24);
  }
  // The empty array is turned away before a decoder is made; the other three are fed to the
  // library and must yield no samples.
  const QByteArray cases[] = {QByteArray(), QByteArray("not a sound at all\n"), QByteArray(2048, '\0'), noise};
  for (const QByteArray& bytes : cases) EXPECT_FALSE(DecodeMp3(bytes)) << bytes.size();
}

TEST(SoundDecode, ACutFileKeepsWhatItHolds) {
  REQUIRE_ENCODER();
  TempDir dir;
  ASSERT_TRUE(MakeMp3(dir.File("tone.mp3"), 1.0, 44100, 1));
  const QByteArray bytes = ReadBytes(dir.File("tone.mp3"));
  // The cut may fall inside a frame. Decoding then ends when the library asks for more data, and
  // what was decoded so far is kept.
  const std::optional<DecodedSound> half = DecodeMp3(bytes.left(bytes.size() / 2));
  ASSERT_TRUE(half);
  EXPECT_GT(half->Frames(), 0);
  EXPECT_LT(half->Frames(), 44100);
  EXPECT_EQ(half->Samples.size() % half->Channels, 0u);
  // Sixteen bytes are too few for a whole MP3 frame, so there is nothing to keep.
  EXPECT_FALSE(DecodeMp3(bytes.left(16)));
}

TEST(SoundDecode, ConversionResamplesAndMapsChannels) {
  // The step is 22050 / 44100 = 0.5 input frames, and 3 frames become 6. The last output frame
  // lies at 2.5, past the final input frame, so it holds that frame's 1.0. All values are exact in
  // binary, which allows comparing without a tolerance.
  DecodedSound mono{22050, 1, {0.0f, 0.5f, 1.0f}};
  const std::vector<float> up = ConvertForOutput(mono, 44100, 2);
  // Twice the frames, both channels alike, the midpoints interpolated.
  const std::vector<float> expected{0.0f, 0.0f, 0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f};
  EXPECT_EQ(up, expected);

  // Averaging gives (1 + 0) / 2 = 0.5 and (-1 + 0.5) / 2 = -0.25. At half the rate the step is 2,
  // so only the first of the two frames is left.
  DecodedSound stereo{48000, 2, {1.0f, 0.0f, -1.0f, 0.5f}};
  EXPECT_EQ(ConvertForOutput(stereo, 48000, 1), (std::vector<float>{0.5f, -0.25f}));
  EXPECT_EQ(ConvertForOutput(stereo, 48000, 2), stereo.Samples);
  EXPECT_EQ(ConvertForOutput(stereo, 24000, 2), (std::vector<float>{1.0f, 0.0f}));
  EXPECT_TRUE(ConvertForOutput(DecodedSound{}, 44100, 2).empty());
  EXPECT_TRUE(ConvertForOutput(stereo, 0, 2).empty());
}

// ---- mixing -------------------------------------------------------------

TEST(SoundMixer, PlaysACueAtTheVolumeToItsEnd) {
  CueMixer mixer(2);
  mixer.SetCue(CUE_MOVE, std::vector<float>(20, 0.8f));  // 10 stereo frames
  mixer.SetVolume(0.25f);
  // The odd filling shows that Render overwrites the whole buffer, with silence when no cue plays.
  std::vector<float> out(16, -7.0f);
  mixer.Render(out.data(), 8);
  EXPECT_EQ(out, std::vector<float>(16, 0.0f));  // nothing plays yet

  mixer.Play(CUE_MOVE);
  EXPECT_TRUE(mixer.IsPlaying(CUE_MOVE));
  mixer.Render(out.data(), 8);
  EXPECT_EQ(out, std::vector<float>(16, 0.2f));
  // The cue stands at frame 8 of 10: two stereo frames fill four samples, the rest is silence, and
  // the same call sets the cue idle.
  mixer.Render(out.data(), 8);  // two frames are left
  std::vector<float> tail(16, 0.0f);
  std::fill(tail.begin(), tail.begin() + 4, 0.2f);
  EXPECT_EQ(out, tail);
  EXPECT_FALSE(mixer.IsPlaying(CUE_MOVE));
}

TEST(SoundMixer, MixesCuesClipsAndRestarts) {
  CueMixer mixer(1);
  mixer.SetCue(CUE_BEGIN, {0.5f, 0.5f, 0.5f, 0.5f});
  mixer.SetCue(CUE_PASS, {0.75f, -0.25f, 0.75f, -0.25f});
  mixer.Play(CUE_BEGIN);
  mixer.Play(CUE_PASS);
  std::vector<float> out(2);
  mixer.Render(out.data(), 2);
  EXPECT_EQ(out, (std::vector<float>{1.0f, 0.25f}));  // 1.25 clipped

  // Only CUE_BEGIN goes back to frame 0; CUE_PASS goes on at frame 2, where its values repeat, so
  // the sum is the same as before. The next Render has CUE_BEGIN's last two frames alone.
  mixer.Play(CUE_BEGIN);  // once more from its start, while it plays
  mixer.Render(out.data(), 2);
  EXPECT_EQ(out, (std::vector<float>{1.0f, 0.25f}));
  mixer.Render(out.data(), 2);
  EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f}));
  EXPECT_FALSE(mixer.IsPlaying(CUE_PASS));
  EXPECT_FALSE(mixer.IsPlaying(CUE_BEGIN));

  // Cues without samples and indexes outside the table are ignored.
  for (int32_t index : {int32_t{CUE_ILLEGAL}, -1, SOUND_CUE_COUNT, 1000}) {
    mixer.Play(index);
    EXPECT_FALSE(mixer.IsPlaying(index));
  }
}

// ---- the cues of the program ---------------------------------------------

// A program folder whose "sounds" hold a tone for "begin" and "move", a text
// for "illegal", and nothing for the other cues.
class SoundCuesTest : public ::testing::Test {
 protected:
  // A skip here also keeps the test body from running. The two tones differ in rate and channels,
  // so loading them for one output has to convert.
  void SetUp() override {
    if (!HaveEncoderTools()) GTEST_SKIP() << "sox and lame are needed to make test MP3s";
    const QString sounds = dir_.File("sounds");
    ASSERT_TRUE(QDir().mkpath(sounds));
    ASSERT_TRUE(MakeMp3(sounds + "/begin.mp3", 0.3, 44100, 1));
    ASSERT_TRUE(MakeMp3(sounds + "/move.mp3", 2.0, 48000, 2));
    ASSERT_TRUE(WriteTextFile(sounds + "/illegal.mp3", "this is no sound"));
  }
  TempDir dir_;
  // SoundCues keeps a reference to this record, so a test can change PlaySound after building the
  // object. Tests that leave it alone count on it being on by default.
  Settings settings_;
};

TEST_F(SoundCuesTest, LoadsTheFilesThatDecodeAndSilencesTheRest) {
  SoundCues cues(settings_, AudioOutput::NONE);
  EXPECT_GE(cues.LoadSoundCues(dir_.Path()), 0);
  EXPECT_TRUE(cues.SoundsLoaded());
  for (int32_t i = 0; i < SOUND_CUE_COUNT; ++i)
    EXPECT_EQ(cues.IsCueLoaded(i), i == CUE_BEGIN || i == CUE_MOVE) << SOUND_CUE_FILES[i];
  // Runs one past each end of the table, so indexes outside it must be ignored as well.
  for (int32_t i = -1; i <= SOUND_CUE_COUNT; ++i) cues.PlaySoundCue(i);
  for (int32_t i = 0; i < SOUND_CUE_COUNT; ++i)
    EXPECT_EQ(cues.IsCuePlaying(i), i == CUE_BEGIN || i == CUE_MOVE) << SOUND_CUE_FILES[i];
}

TEST_F(SoundCuesTest, PlayingReturnsWhileTheCueStillSounds) {
  SoundCues cues(settings_, AudioOutput::NONE);
  ASSERT_GE(cues.LoadSoundCues(dir_.Path()), 0);
  cues.SetSoundCueVolume(SOUND_CUE_VOLUME_PERCENT);
  cues.PlaySoundCue(CUE_MOVE);
  EXPECT_TRUE(cues.IsCuePlaying(CUE_MOVE));  // a two-second cue has not ended
  // The mix is at 25 %: the tone's half amplitude becomes an eighth.
  std::vector<float> out(4096 * 2);
  // 4096 frames at 44100 Hz are about 93 ms, some 40 periods of the 440 Hz tone, enough to meet
  // its peak.
  cues.Mixer()->Render(out.data(), 4096);
  EXPECT_FLOAT_EQ(cues.Mixer()->Volume(), 0.25f);
  EXPECT_NEAR(Peak(out), 0.125, 0.03);
}

TEST_F(SoundCuesTest, TheSoundSettingGatesEveryPlay) {
  // The setting stops playing, not loading: the files are decoded all the same, so switching it on
  // later needs no reload.
  settings_.PlaySound = false;
  SoundCues cues(settings_, AudioOutput::NONE);
  ASSERT_GE(cues.LoadSoundCues(dir_.Path()), 0);
  cues.SetSoundCueVolume(SOUND_CUE_VOLUME_PERCENT);
  cues.PlaySoundCue(CUE_BEGIN);
  EXPECT_FALSE(cues.IsCuePlaying(CUE_BEGIN));
  settings_.PlaySound = true;  // switched on while the program runs
  cues.PlaySoundCue(CUE_BEGIN);
  EXPECT_TRUE(cues.IsCuePlaying(CUE_BEGIN));
}

TEST_F(SoundCuesTest, NothingHappensBeforeLoadingOrAfterFreeing) {
  SoundCues cues(settings_, AudioOutput::NONE);
  cues.SetSoundCueVolume(50);
  cues.PlaySoundCue(CUE_BEGIN);
  EXPECT_FALSE(cues.SoundsLoaded());
  EXPECT_FALSE(cues.IsCuePlaying(CUE_BEGIN));
  ASSERT_GE(cues.LoadSoundCues(dir_.Path()), 0);
  // Each load makes a new mixer with gain 1.0, so the volume has to be set after loading.
  EXPECT_FLOAT_EQ(cues.Mixer()->Volume(), 1.0f);  // the volume set before loading did not count
  cues.FreeSoundCues();
  cues.FreeSoundCues();
  cues.PlaySoundCue(CUE_BEGIN);
  EXPECT_FALSE(cues.SoundsLoaded());
  EXPECT_FALSE(cues.IsCueLoaded(CUE_BEGIN));
}

TEST_F(SoundCuesTest, TheAudioDeviceIsUsedWhenThereIsOneAndIsSilentOtherwise) {
  SoundCues cues(settings_);
  const int32_t status = cues.LoadSoundCues(dir_.Path());
  // Either outcome is right, depending on the machine; what must hold is that the status and the
  // object's state agree.
  if (status < 0) {
    // No device (or no working audio system): every cue is silent.
    EXPECT_FALSE(cues.SoundsLoaded());
    cues.SetSoundCueVolume(SOUND_CUE_VOLUME_PERCENT);
    cues.PlaySoundCue(CUE_MOVE);
    EXPECT_FALSE(cues.IsCuePlaying(CUE_MOVE));
  } else {
    EXPECT_TRUE(cues.SoundsLoaded());
    EXPECT_TRUE(cues.IsCueLoaded(CUE_MOVE));
    cues.SetSoundCueVolume(SOUND_CUE_VOLUME_PERCENT);
    cues.PlaySoundCue(CUE_MOVE);
    EXPECT_TRUE(cues.IsCuePlaying(CUE_MOVE));
  }
  cues.FreeSoundCues();  // stops the stream at once, playing or not
}

// ALSA's null device takes every sample and sounds none: as the default
// device it runs the whole output path (stream, callback, shut-down) on
// machines without sound hardware.
TEST_F(SoundCuesTest, ARunningStreamPlaysACueToItsEndAndStopsAtOnce) {
  TempDir home;
  ASSERT_TRUE(WriteTextFile(home.File(".asoundrc"), "pcm.!default { type null }\n"));
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", home.Path().toUtf8());
  SoundCues cues(settings_);
  const int32_t status = cues.LoadSoundCues(dir_.Path());
  // HOME matters only while the audio library opens the device. It is put back before the status
  // is tested, because the skip would leave the test without restoring it.
  qputenv("HOME", savedHome);
  if (status < 0) GTEST_SKIP() << "no ALSA null device to play on (status " << status << ")";
  EXPECT_TRUE(cues.IsCueLoaded(CUE_BEGIN));
  cues.SetSoundCueVolume(SOUND_CUE_VOLUME_PERCENT);
  cues.PlaySoundCue(CUE_BEGIN);
  // Only Render sets a cue idle, so the end of this 0.3-second cue proves that the stream's
  // callback runs.
  EXPECT_TRUE(WaitUntil([&cues] { return !cues.IsCuePlaying(CUE_BEGIN); }, 10000));
  cues.PlaySoundCue(CUE_MOVE);  // two seconds, still sounding when the output goes
  cues.FreeSoundCues();
  EXPECT_FALSE(cues.SoundsLoaded());
}

// Loading still succeeds: each file that can't be opened is passed over, leaving a mixer without
// samples. No MP3 is needed, so this runs without the encoder tools.
TEST(SoundCues, AMissingSoundsFolderLeavesEveryCueSilent) {
  TempDir dir;
  Settings settings;
  SoundCues cues(settings, AudioOutput::NONE);
  EXPECT_GE(cues.LoadSoundCues(dir.Path()), 0);
  for (int32_t i = 0; i < SOUND_CUE_COUNT; ++i) {
    cues.PlaySoundCue(i);
    EXPECT_FALSE(cues.IsCueLoaded(i));
    EXPECT_FALSE(cues.IsCuePlaying(i));
  }
}

}  // namespace
}  // namespace Tovel
