/*
 * Presents the shared audio mixer as a device that makes sound buffers. Create takes one
 * audio-output acquisition for the device and Release gives it back. CreateBuffer checks the PCM
 * format and length, converts the samples to the device's format, and adds them to the mixer as a
 * voice; each buffer takes its own acquisition, returned by SoundBuffer::Release.
 */
#include "platform/sound_device.h"

#include <algorithm>
#include <cstdio>

#include "platform/audio_mixer.h"
#include "platform/audio_output.h"

namespace platform {

SoundDevice* SoundDevice::Create() {
    AudioMixer* mixer = AcquireAudioOutput();
    if (mixer == nullptr) return nullptr;
    auto* device = new SoundDevice;
    device->mixer_ = mixer;
    return device;
}

void SoundDevice::Release() {
    ReleaseAudioOutput();
    delete this;
}

SoundBuffer* SoundDevice::CreateBuffer(const WaveFormat& format, const std::uint8_t* data, std::size_t bytes,
                                       const std::string& what) {
    const std::string why = CheckPcmFormat(format);
    if (!why.empty()) {
        std::fprintf(stderr, "sound: %s: unsupported format: %s\n", what.c_str(), why.c_str());
        return nullptr;
    }
    // Fewer bytes than one frame is refused: with blockAlign 4, 3 bytes gives no sample.
    if (data == nullptr || bytes < format.blockAlign) {
        std::fprintf(stderr, "sound: %s: no sample data\n", what.c_str());
        return nullptr;
    }
    // A trailing partial frame is dropped: 10 bytes at blockAlign 4 are 2 frames.
    const std::size_t frames = bytes / format.blockAlign;
    // The limit is multiplied in size_t, so a high sample rate does not wrap the product.
    if (frames > static_cast<std::size_t>(kMaxSoundBufferSeconds) * format.samplesPerSec) {
        std::fprintf(stderr, "sound: %s: %zu frames at %u Hz last longer than the %u seconds a sound buffer holds\n",
                     what.c_str(), frames, static_cast<unsigned>(format.samplesPerSec),
                     static_cast<unsigned>(kMaxSoundBufferSeconds));
        return nullptr;
    }
    auto stream = PcmStream::FromFrames(ConvertPcmToDevice(format, data, bytes));
    if (!stream) {
        std::fprintf(stderr, "sound: %s: not enough memory\n", what.c_str());
        return nullptr;
    }
    // The buffer's own acquisition, given back on the failure below or in SoundBuffer::Release.
    if (AcquireAudioOutput() == nullptr) return nullptr;
    const AudioMixer::VoiceId voice = mixer_->AddVoice(std::move(stream));
    if (voice == AudioMixer::kNoVoice) {
        std::fprintf(stderr, "sound: %s: too many sound buffers\n", what.c_str());
        ReleaseAudioOutput();
        return nullptr;
    }
    auto* buffer = new SoundBuffer;
    buffer->mixer_ = mixer_;
    buffer->voice_ = voice;
    buffer->format_ = format;
    buffer->bytes_ = bytes;
    return buffer;
}

void SoundBuffer::Play(bool looping) { mixer_->Play(voice_, looping ? -1 : 0); }

void SoundBuffer::Stop() { mixer_->Stop(voice_); }

void SoundBuffer::SetCurrentPosition(std::uint32_t byteOffset) {
    // A byte offset becomes a source frame, 400 bytes at blockAlign 4 being frame 100, then a
    // frame at the device's rate; blockAlign 0 divides by 1.
    const std::size_t inFrame = byteOffset / (format_.blockAlign ? format_.blockAlign : 1);
    mixer_->SetPosition(voice_, ResampledFrameCount(inFrame, format_.samplesPerSec));
}

void SoundBuffer::SetVolume(int hundredthsDb) {
    // Volume is in hundredths of a decibel, clamped to the range before it becomes a gain.
    volume_ = std::clamp(hundredthsDb, kVolumeMin, kVolumeMax);
    mixer_->SetGain(voice_, GainFromHundredthsDb(volume_));
}

void SoundBuffer::Release() {
    // The voice is removed before the acquisition is returned; the buffer must not be used after
    // this call.
    mixer_->RemoveVoice(voice_);
    ReleaseAudioOutput();
    delete this;
}

}  // namespace platform
