/*
 * Packs bytes into gzip text and unpacks them again behind the std::streambuf interface, with zlib
 * doing the work. On the writing side both stream hooks end in Deflate, which appends to the
 * caller's string; Finish must come last, because zlib holds data back and writes the trailer only
 * then. On the reading side underflow unpacks one window at a time from a view of the caller's
 * text. Both sides keep the first fault as text and do no more work after it.
 */
#include "backend/gzip_stream.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {

constexpr int kGzipWindowBits = MAX_WBITS + 16;  // a gzip header and trailer around the deflate data
constexpr size_t kMaxFeed = UINT_MAX;            // zlib takes at most this much input per call
constexpr size_t kOutChunk = 16384;

std::string ZlibError(const char* what, const z_stream& z, int code) {
    return std::string(what) + " (" + (z.msg ? z.msg : zError(code)) + ")";
}

}  // namespace

// ---- compressing

struct GZipWriteBuffer::State {
    // Zeroed before the init call: zlib reads the allocator fields there and takes null as its
    // default allocators.
    z_stream z{};
    bool open = false;
};

GZipWriteBuffer::GZipWriteBuffer(std::string& out) : state_(std::make_unique<State>()), out_(out) {
    const int code =
        deflateInit2(&state_->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY);
    if (code == Z_OK)
        state_->open = true;
    else
        error_ = ZlibError("the compressor did not start", state_->z, code);
}

GZipWriteBuffer::~GZipWriteBuffer() {
    if (state_->open) deflateEnd(&state_->z);
}

bool GZipWriteBuffer::Deflate(const char* data, size_t size, bool finish) {
    if (!state_->open || !error_.empty() || finished_) return false;
    z_stream& z = state_->z;
    char chunk[kOutChunk];
    do {
        const size_t feed = std::min(size, kMaxFeed);
        z.next_in = reinterpret_cast<const Bytef*>(data);
        z.avail_in = static_cast<uInt>(feed);
        // Z_FINISH goes only with the piece that uses up the input, since nothing can be added to
        // the stream after it.
        const bool last = finish && feed == size;
        int code = Z_OK;
        // A full chunk may mean more output is waiting, so zlib is asked again. If none was,
        // deflate returns Z_BUF_ERROR, nothing is appended and the loop ends. When finishing, it
        // also goes on until Z_STREAM_END.
        do {
            z.next_out = reinterpret_cast<Bytef*>(chunk);
            z.avail_out = sizeof chunk;
            code = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (code == Z_STREAM_ERROR) {
                error_ = ZlibError("the compressor failed", z, code);
                return false;
            }
            out_.append(chunk, sizeof chunk - z.avail_out);
        } while (z.avail_out == 0 || (last && code != Z_STREAM_END));
        data += feed;
        size -= feed;
    } while (size > 0);
    return true;
}

// No put area is ever set, so a character written singly arrives here and is compressed at once.
GZipWriteBuffer::int_type GZipWriteBuffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    return Deflate(&c, 1, false) ? ch : traits_type::eof();
}

std::streamsize GZipWriteBuffer::xsputn(const char* s, std::streamsize n) {
    if (n <= 0) return 0;
    return Deflate(s, static_cast<size_t>(n), false) ? n : 0;
}

bool GZipWriteBuffer::Finish() {
    if (finished_) return error_.empty();
    const bool ok = Deflate(nullptr, 0, true);
    finished_ = true;
    return ok;
}

// ---- unpacking

struct GZipReadBuffer::State {
    z_stream z{};
    bool open = false;
    size_t fed = 0;  // bytes of the input handed to zlib so far
};

GZipReadBuffer::GZipReadBuffer(std::string_view in, size_t limit)
    : state_(std::make_unique<State>()), in_(in), limit_(limit) {
    const int code = inflateInit2(&state_->z, kGzipWindowBits);
    if (code == Z_OK)
        state_->open = true;
    else
        error_ = ZlibError("the unpacker did not start", state_->z, code);
}

GZipReadBuffer::~GZipReadBuffer() {
    if (state_->open) inflateEnd(&state_->z);
}

GZipReadBuffer::int_type GZipReadBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (!error_.empty() || complete_ || !state_->open) return traits_type::eof();
    z_stream& z = state_->z;
    for (;;) {
        if (z.avail_in == 0 && state_->fed < in_.size()) {
            const size_t feed = std::min(in_.size() - state_->fed, kMaxFeed);
            z.next_in = reinterpret_cast<const Bytef*>(in_.data() + state_->fed);
            z.avail_in = static_cast<uInt>(feed);
            state_->fed += feed;
        }
        z.next_out = reinterpret_cast<Bytef*>(window_);
        z.avail_out = sizeof window_;
        const int code = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR only says that zlib could make no progress; whether the input is cut off is
        // decided below.
        if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) {
            error_ = code == Z_NEED_DICT ? std::string("not a gzip stream (it asks for a dictionary)")
                                         : ZlibError("not a sound gzip stream", z, code);
            return traits_type::eof();
        }
        const size_t have = sizeof window_ - z.avail_out;
        // The subtraction cannot wrap below zero. With a limit of 10000, two full windows of 4096
        // pass and leave 1808, so a third full window is refused before the reader sees any of it.
        if (have > limit_ - std::min(produced_, limit_)) {
            error_ = "it unpacks to more than " + std::to_string(limit_) + " bytes";
            return traits_type::eof();
        }
        produced_ += have;
        const bool inputLeft = z.avail_in > 0 || state_->fed < in_.size();
        if (code == Z_STREAM_END) {
            // The reset leaves the unread input in place, so the next round starts at the
            // following member's header.
            if (inputLeft)
                inflateReset(&z);  // another member follows
            else
                complete_ = true;
        } else if (have == 0 && !inputLeft) {
            // Empty input ends here too, as nothing is left to feed and nothing came out.
            error_ = "the gzip stream is cut off";
            return traits_type::eof();
        }
        if (have > 0) {
            setg(window_, window_, window_ + have);
            return traits_type::to_int_type(window_[0]);
        }
        if (complete_) return traits_type::eof();
    }
}
