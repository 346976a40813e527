// Gzip streams (RFC 1952) for the request layer: a buffer that compresses what is written into
// it, and one that unpacks a gzip text as it is read and names the fault it met.
//
//   std::string packed;
//   GZipWriteBuffer gz(packed);
//   std::ostream out(&gz);
//   WWWRequestExecutor::CopyTo(source, out);
//   gz.Finish();
#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

class GZipWriteBuffer : public std::streambuf {
  public:
    explicit GZipWriteBuffer(std::string& out);  // appends the gzip text to `out`
    ~GZipWriteBuffer() override;
    GZipWriteBuffer(const GZipWriteBuffer&) = delete;
    GZipWriteBuffer& operator=(const GZipWriteBuffer&) = delete;

    // Writes the rest and the trailer; later writes fail. False when the compressor failed.
    bool Finish();
    const std::string& error() const { return error_; }  // empty while sound

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

  private:
    bool Deflate(const char* data, size_t size, bool finish);

    struct State;
    std::unique_ptr<State> state_;
    std::string& out_;
    std::string error_;
    bool finished_ = false;
};

class GZipReadBuffer : public std::streambuf {
  public:
    // Reads `in` (one gzip member or several in a row); `in` must outlive the buffer. More than
    // `limit` unpacked bytes is a fault.
    GZipReadBuffer(std::string_view in, size_t limit);
    ~GZipReadBuffer() override;
    GZipReadBuffer(const GZipReadBuffer&) = delete;
    GZipReadBuffer& operator=(const GZipReadBuffer&) = delete;

    // The reader stops at the first fault: not gzip, a broken or cut-off stream, a wrong check
    // sum, or too much. Empty while sound; a read that ended soundly has complete() set.
    const std::string& error() const { return error_; }
    bool complete() const { return complete_; }

  protected:
    int_type underflow() override;

  private:
    struct State;
    std::unique_ptr<State> state_;
    std::string_view in_;
    size_t limit_;
    size_t produced_ = 0;
    std::string error_;
    bool complete_ = false;
    char window_[4096];
};
