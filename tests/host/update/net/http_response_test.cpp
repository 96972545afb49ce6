#include "update/net/http_response.h"

#include <string>

#include "tests/host/support/firmware_fixture.h"

namespace {

class HttpResponse : public FirmwareTest {};

using Progress = HttpResponseReader::Progress;

ByteView View(std::string_view text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }

// Feeds `reply` in pieces of `piece` bytes; the state after the last piece given.
Progress FeedInPieces(HttpResponseReader& reader, std::string_view reply, size_t piece) {
  for (size_t at = 0; at < reply.size() && reader.State() == Progress::NeedMore; at += piece) {
    reader.Feed(View(reply.substr(at, piece)));
  }
  return reader.State();
}

std::string Body(HttpResponseReader& reader) {
  size_t size = 0;
  const PoolPtr<uint8_t[]> body = reader.TakeBody(size);
  return body ? std::string(reinterpret_cast<const char*>(body.get()), size) : std::string("<none>");
}

TEST_F(HttpResponse, TheBodyIsReadWhereverTheSegmentsEnd) {
  const std::string reply = "HTTP/1.1 200 OK\r\nServer: test\r\ncontent-LENGTH:  11\r\n\r\nhello world";
  for (const size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{4096}}) {
    HttpResponseReader reader(100);
    EXPECT_EQ(FeedInPieces(reader, reply, piece), Progress::Complete) << piece;
    EXPECT_EQ(reader.Total(), 11);
    EXPECT_EQ(reader.Received(), 11u);
    EXPECT_EQ(Body(reader), "hello world") << piece;
  }
}

TEST_F(HttpResponse, BytesPastTheLengthAreDroppedAndNothingMoreIsTaken) {
  HttpResponseReader reader(100);
  EXPECT_EQ(reader.Feed(View("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcHTTP/1.1 200")), Progress::Complete);
  EXPECT_EQ(reader.Feed(View("more")), Progress::Complete);
  EXPECT_EQ(Body(reader), "abc");
}

TEST_F(HttpResponse, ALargeBodyClimbsToItsTotalAndStopsThere) {
  const size_t total = 1'000'000;
  HttpResponseReader reader(total);
  reader.Feed(View("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n"));
  EXPECT_EQ(reader.Total(), int64_t(total));
  const std::string segment(4096, 'z');
  size_t fed = 0;
  while (reader.State() == Progress::NeedMore) {
    reader.Feed(View(segment));
    fed += segment.size();
    EXPECT_EQ(reader.Received(), std::min(fed, total));
  }
  EXPECT_EQ(reader.State(), Progress::Complete);
  EXPECT_EQ(Body(reader), std::string(total, 'z'));
}

TEST_F(HttpResponse, RepliesWithoutAUsableBodyFailAtOnce) {
  const char* const replies[] = {
      "HTTP/1.1 404 Not Found\r\nContent-Length: 5\r\n\r\nnope!",
      "HTTP/1.1 301 Moved\r\nLocation: /x\r\nContent-Length: 1\r\n\r\nx",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Length: 12a\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Length: 101\r\n\r\n",  // over the reader's limit
      "HTTP/1.1 200 OK\r\nX-Content-Length: 5\r\n\r\nhello",
      "SMTP ready\r\n\r\n",
  };
  for (const char* reply : replies) {
    HttpResponseReader reader(100);
    EXPECT_EQ(reader.Feed(View(reply)), Progress::Failed) << reply;
    EXPECT_EQ(Body(reader), "<none>");
  }
}

TEST_F(HttpResponse, AHeaderWithoutEndIsRefusedAtItsLimit) {
  HttpResponseReader reader(100);
  const std::string line = "X-Filler: " + std::string(1000, 'f') + "\r\n";
  reader.Feed(View("HTTP/1.1 200 OK\r\n"));
  size_t fed = 17;
  while (reader.State() == Progress::NeedMore) {
    reader.Feed(View(line));
    fed += line.size();
    ASSERT_LE(fed, HttpResponseReader::kHeaderLimit + line.size());
  }
  EXPECT_EQ(reader.State(), Progress::Failed);
}

TEST_F(HttpResponse, AShortReplyStaysIncomplete) {
  HttpResponseReader reader(100);
  EXPECT_EQ(reader.Feed(View("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc")), Progress::NeedMore);
  EXPECT_EQ(reader.Received(), 3u);
  EXPECT_EQ(Body(reader), "<none>");
}

TEST_F(HttpResponse, StatusCodesAndHeaderValues) {
  EXPECT_EQ(GetResponseCode("HTTP/1.1 200 OK\r\n"), 200);
  EXPECT_EQ(GetResponseCode("HTTP/1.0 404 Not Found"), 404);
  EXPECT_EQ(GetResponseCode("HTTP/1.1 20"), 0);
  EXPECT_EQ(GetResponseCode("hello"), 0);
  const std::string_view header = "HTTP/1.1 200 OK\r\nA: 1\r\nContent-Type:\ttext/plain \r\nb:2\r\n\r\n";
  EXPECT_EQ(FindHeaderValue(header, "content-type"), "text/plain");
  EXPECT_EQ(FindHeaderValue(header, "B"), "2");
  EXPECT_EQ(FindHeaderValue(header, "Content"), std::nullopt);
}

TEST_F(HttpResponse, NoRoomForTheBodyFailsTheReply) {
  ForEachFailedAllocation([] {
    HttpResponseReader reader(100);
    const Progress state = reader.Feed(View("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc"));
    EXPECT_EQ(state, host::AllocationFailed() ? Progress::Failed : Progress::Complete);
  });
}

}  // namespace
