// Reads one HTTP/1.1 reply, segment by segment as TCP delivers it: the header up to its blank line, then exactly
// Content-Length bytes of body into one buffer, as they came (a compressed body is inflated by the caller).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/bytes.h"
#include "platform/pool.h"

// How a body comes: as it stands, or compressed with zlib's formats. Other codings are refused.
enum class ContentCoding : uint8_t { Identity, Gzip, Deflate };

// What a reply says of its connection: kept for the next request, or ended by the server after it.
enum class ConnectionAfterReply : uint8_t { Kept, ClosedByServer, Http10 };

class HttpResponseReader {
 public:
  // A header longer than this is refused.
  static constexpr size_t kHeaderLimit = 8192;

  enum class Progress : uint8_t { NeedMore, Complete, Failed };

  explicit HttpResponseReader(size_t bodyLimit) : bodyLimit_(bodyLimit) {}

  // Bytes past the body are dropped. After Complete or Failed nothing more is taken.
  Progress Feed(ByteView segment);

  Progress State() const { return state_; }
  // -1 until the header is read.
  int64_t Total() const { return headerDone_ ? static_cast<int64_t>(total_) : -1; }
  size_t Received() const { return received_; }
  // Both known once the header is read.
  ContentCoding Coding() const { return coding_; }
  ConnectionAfterReply Connection() const { return connection_; }
  // The whole body once Complete; the caller owns it then.
  PoolPtr<uint8_t[]> TakeBody(size_t& size);

 private:
  Progress TakeHeader(ByteView& segment);
  Progress StartBody();
  Progress Fail(const CHAR16* why);

  size_t bodyLimit_;
  std::array<char, kHeaderLimit> header_{};
  size_t headerSize_ = 0;
  bool headerDone_ = false;
  size_t total_ = 0;
  size_t received_ = 0;
  PoolPtr<uint8_t[]> body_;
  ContentCoding coding_ = ContentCoding::Identity;
  ConnectionAfterReply connection_ = ConnectionAfterReply::Kept;
  Progress state_ = Progress::NeedMore;
};

// The number three places after "HTTP/x.y ", or 0 without a status line.
int GetResponseCode(std::string_view header);

// The value of the first header of that name (matched in any case), without blanks around it.
std::optional<std::string_view> FindHeaderValue(std::string_view header, std::string_view name);

// Nothing for a coding that this client does not take.
std::optional<ContentCoding> ContentCodingOf(std::string_view header);

// HTTP/1.1 keeps the connection unless the reply says "close"; HTTP/1.0 ends it unless the reply says "keep-alive".
ConnectionAfterReply ConnectionOf(std::string_view header);
