#include "platform/BrowserSoundDecoder.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>

#include <memory>

namespace qe {

namespace {

struct Decode {
    std::function<void(Mix_Chunk*)> done;
    int rate = 0;
    int channels = 0;
};

// An offline context at the mixer's rate decodes and resamples in one go,
// off the main thread. The channels are then interleaved into our memory a
// slice at a time (a layer is millions of samples), the page drawing its
// frames between the slices. Ends in quovana_sound_decoded, with the
// samples (32-bit float, interleaved) or with none.
EM_JS(int, quovana_decode_sound, (const char* path, int rate, int channels, void* decode), {
    var Context = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!Context) return 0;
    var bytes;
    var context;
    try {
        bytes = FS.readFile(UTF8ToString(path));
        context = new Context(channels, 1, rate);
    } catch (error) {
        return 0;
    }
    var failed = function() { _quovana_sound_decoded(decode, 0, 0); };
    // decodeAudioData takes the buffer it is given: the file's own copy.
    var whole = bytes.byteOffset == 0 && bytes.byteLength == bytes.buffer.byteLength;
    context.decodeAudioData(whole ? bytes.buffer : bytes.slice().buffer)
        .then(
            function(audio) {
                var frames = audio.length;
                var samples = frames > 0 ? _quovana_sound_samples(frames * channels * 4) : 0;
                if (!samples) return failed();
                var sources = [];
                for (var c = 0; c < channels; ++c)
                    sources.push(audio.getChannelData(Math.min(c, audio.numberOfChannels - 1)));
                var slice = 16384;
                var first = 0;
                var step = function() {
                    var last = Math.min(frames, first + slice);
                    var out = HEAPF32;  // read again each slice: the memory may have grown
                    var at = (samples >> 2) + first * channels;
                    for (var i = first; i < last; ++i)
                        for (var k = 0; k < channels; ++k) out[at++] = sources[k][i];
                    first = last;
                    if (first < frames) {
                        setTimeout(step, 0);
                    } else {
                        sources = null;  // the decoded buffer can go now
                        _quovana_sound_decoded(decode, samples, frames * channels * 4);
                    }
                };
                step();
            },
            failed);
    return 1;
});

}  // namespace

void decodeSoundInBrowser(const char* path, std::function<void(Mix_Chunk* chunk)> done) {
    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    // The mixer's own format only: 32-bit float, as the page's sound output is opened.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_F32SYS || channels < 1 || channels > 2) {
        done(nullptr);
        return;
    }
    auto decode = std::make_unique<Decode>(Decode{std::move(done), rate, channels});
    if (quovana_decode_sound(path, rate, channels, decode.get()) == 0) {
        decode->done(nullptr);
        return;
    }
    decode.release();  // quovana_sound_decoded takes it back
}

}  // namespace qe

// Memory for the decoded samples, as the mixer allocates its own.
extern "C" EMSCRIPTEN_KEEPALIVE void* quovana_sound_samples(int bytes) {
    return bytes > 0 ? SDL_malloc(static_cast<size_t>(bytes)) : nullptr;
}

// The browser's decode has ended: the samples (from quovana_sound_samples, `bytes` long), or
// none. The mixer frees a chunk it is given like one of its own.
extern "C" EMSCRIPTEN_KEEPALIVE void quovana_sound_decoded(void* arg, void* samples, int bytes) {
    std::unique_ptr<qe::Decode> decode(static_cast<qe::Decode*>(arg));
    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    // The mixer may have been reopened meanwhile, in another format.
    const bool same = Mix_QuerySpec(&rate, &format, &channels) != 0 && format == AUDIO_F32SYS && rate == decode->rate &&
                      channels == decode->channels;
    auto* chunk = same && samples ? static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk))) : nullptr;
    if (!chunk) {
        SDL_free(samples);
        decode->done(nullptr);
        return;
    }
    chunk->allocated = 1;
    chunk->abuf = static_cast<Uint8*>(samples);
    chunk->alen = static_cast<Uint32>(bytes);
    chunk->volume = MIX_MAX_VOLUME;
    decode->done(chunk);
}
