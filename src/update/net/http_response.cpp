#include "update/net/http_response.h"

#include <emmintrin.h>

#include "lib/status_codes.h"

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kStatusLineStart = "HTTP/";
constexpr size_t kStatusCodeOffset = 9;  // "HTTP/1.1 " comes before it
constexpr int kStatusOk = 200;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameTextAnyCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Whether a comma-separated list holds this token, in any case.
bool ListHolds(std::string_view list, std::string_view token) {
  while (!list.empty()) {
    const size_t comma = std::min(list.find(','), list.size());
    if (SameTextAnyCase(Trim(list.substr(0, comma)), token)) return true;
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return false;
}

// A plain decimal number that fits; nothing for anything else.
std::optional<size_t> ParseLength(std::string_view text) {
  if (text.empty() || text.size() > 15) return std::nullopt;
  size_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  return value;
}

// A body this big is bigger than the processor's cache wants to hold, and nobody reads it before it is whole.
constexpr size_t kStreamedBody = 1 << 20;
constexpr size_t kStreamLine = 64;

// Writes past the cache: a plain copy would first read every line of the body into the cache, only to overwrite it
// and push out what the cache held, so that a body beyond the cache's size would cost more for each byte than a
// smaller one.
void CopyPastCache(uint8_t* to, ByteView from) {
  const uint8_t* in = from.data();
  size_t left = from.size();
  for (; left > 0 && reinterpret_cast<uintptr_t>(to) % sizeof(__m128i) != 0; --left) *to++ = *in++;
  for (; left >= kStreamLine; left -= kStreamLine, to += kStreamLine, in += kStreamLine) {
    for (size_t at = 0; at < kStreamLine; at += sizeof(__m128i)) {
      const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
      _mm_stream_si128(reinterpret_cast<__m128i*>(to + at), piece);
    }
  }
  std::copy_n(in, left, to);
  _mm_sfence();
}

}  // namespace

int GetResponseCode(std::string_view header) {
  const size_t start = header.find(kStatusLineStart);
  if (start == std::string_view::npos || header.size() - start < kStatusCodeOffset + 3) return 0;
  int code = 0;
  for (const char c : header.substr(start + kStatusCodeOffset, 3)) {
    if (c < '0' || c > '9') return 0;
    code = code * 10 + (c - '0');
  }
  return code;
}

std::optional<std::string_view> FindHeaderValue(std::string_view header, std::string_view name) {
  size_t lineStart = header.find("\r\n");  // past the status line
  while (lineStart != std::string_view::npos) {
    lineStart += 2;
    const size_t lineEnd = header.find("\r\n", lineStart);
    const std::string_view line = header.substr(lineStart, lineEnd - lineStart);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && SameTextAnyCase(line.substr(0, colon), name)) {
      return Trim(line.substr(colon + 1));
    }
    lineStart = lineEnd;
  }
  return std::nullopt;
}

std::optional<ContentCoding> ContentCodingOf(std::string_view header) {
  const auto value = FindHeaderValue(header, "Content-Encoding");
  if (!value || value->empty() || SameTextAnyCase(*value, "identity")) return ContentCoding::Identity;
  if (SameTextAnyCase(*value, "gzip") || SameTextAnyCase(*value, "x-gzip")) return ContentCoding::Gzip;
  if (SameTextAnyCase(*value, "deflate")) return ContentCoding::Deflate;
  return std::nullopt;
}

ConnectionAfterReply ConnectionOf(std::string_view header) {
  const std::string_view tokens = FindHeaderValue(header, "Connection").value_or("");
  const size_t start = header.find(kStatusLineStart);
  const bool http10 = start != std::string_view::npos && header.substr(start + kStatusLineStart.size(), 4) == "1.0 ";
  if (http10) return ListHolds(tokens, "keep-alive") ? ConnectionAfterReply::Kept : ConnectionAfterReply::Http10;
  return ListHolds(tokens, "close") ? ConnectionAfterReply::ClosedByServer : ConnectionAfterReply::Kept;
}

HttpResponseReader::Progress HttpResponseReader::Fail(const CHAR16* why) {
  StatusCodeDebugPrint(u"%s\n", why);
  body_.reset();
  return state_ = Progress::Failed;
}

HttpResponseReader::Progress HttpResponseReader::TakeHeader(ByteView& segment) {
  // The blank line may straddle two segments, so look a few bytes back into what is kept.
  const size_t lookBack = std::min(headerSize_, kHeaderEnd.size() - 1);
  const size_t room = header_.size() - headerSize_;
  const size_t taken = std::min(room, segment.size());
  std::copy_n(segment.begin(), taken, header_.begin() + headerSize_);
  const std::string_view kept(header_.data(), headerSize_ + taken);
  const size_t end = kept.find(kHeaderEnd, headerSize_ - lookBack);
  if (end == std::string_view::npos) {
    headerSize_ += taken;
    segment = {};
    return headerSize_ == header_.size() ? Fail(u"HTTP header too long") : Progress::NeedMore;
  }
  const size_t used = end + kHeaderEnd.size() - headerSize_;
  headerSize_ = end + kHeaderEnd.size();
  segment = segment.subspan(used);
  return StartBody();
}

HttpResponseReader::Progress HttpResponseReader::StartBody() {
  const std::string_view header(header_.data(), headerSize_);
  headerDone_ = true;
  connection_ = ConnectionOf(header);
  const int code = GetResponseCode(header);
  if (code != kStatusOk) {
    StatusCodeDebugPrint(u"HTTP status %d\n", code);
    return Fail(u"HTTP reply refused");
  }
  const auto coding = ContentCodingOf(header);
  if (!coding) return Fail(u"HTTP content coding refused");
  coding_ = *coding;
  const auto value = FindHeaderValue(header, "Content-Length");
  const auto length = value ? ParseLength(*value) : std::nullopt;
  if (!length || *length == 0) return Fail(u"HTTP reply without a usable Content-Length");
  if (*length > bodyLimit_) return Fail(u"HTTP body too large");
  // Every byte is written before the body is handed out, so it need not be cleared first.
  body_.reset(static_cast<uint8_t*>(PoolAllocate(*length)));
  if (!body_) return Fail(u"Allocate memory fail");
  total_ = *length;
  return Progress::NeedMore;
}

HttpResponseReader::Progress HttpResponseReader::Feed(ByteView segment) {
  if (state_ != Progress::NeedMore) return state_;
  if (!headerDone_ && TakeHeader(segment) != Progress::NeedMore) return state_;
  if (!headerDone_) return state_;
  const size_t taken = std::min(segment.size(), total_ - received_);
  uint8_t* const at = body_.get() + received_;
  if (total_ >= kStreamedBody) {
    CopyPastCache(at, segment.first(taken));
  } else {
    std::copy_n(segment.begin(), taken, at);
  }
  received_ += taken;
  if (received_ == total_) state_ = Progress::Complete;
  return state_;
}

PoolPtr<uint8_t[]> HttpResponseReader::TakeBody(size_t& size) {
  size = state_ == Progress::Complete ? total_ : 0;
  return state_ == Progress::Complete ? std::move(body_) : nullptr;
}
