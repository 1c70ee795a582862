/*
 * Simulates the receiver's side of the link: Receive parses the program's commands and changes
 * protocol, rate and NMEA rates; NextBurst builds each second's output from a replayed capture or
 * from FixModel; and Hear turns a run into what a port at the line's rate reads. They share state:
 * a rate command decides whether later runs are heard clean, a restart sets the second back to
 * zero, and the rate table picks the NMEA sentences.
 */
#include "tools/receiver_sim/SimReceiver.h"

#include <algorithm>
#include <charconv>

#include "protocols/SiRFFrame.h"
#include "tools/receiver_sim/FixModel.h"
#include "tools/receiver_sim/HexText.h"

namespace {

// Everything from the last '*' on is cut, and the rest is split at commas; without a '*' the whole
// text is split. Example: "$A,1,,2" gives "$A", "1", "" and "2", and a text without commas gives
// one field.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> fields;
  std::string body = text.substr(0, text.rfind('*'));
  size_t start = 0;
  for (;;) {
    const size_t comma = body.find(',', start);
    fields.push_back(body.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Accepts only a whole string of digits with an optional leading minus: "05" is 5, while "", "+5",
// "5 ", "1.0" and values beyond int64 give nothing.
std::optional<int64_t> Number(const std::string& s) {
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// Big-endian from b[at] to b[at + 3]; the caller checks the size.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return (static_cast<uint32_t>(b[at]) << 24) | (static_cast<uint32_t>(b[at + 1]) << 16) |
         (static_cast<uint32_t>(b[at + 2]) << 8) | b[at + 3];
}

void Append(std::vector<uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }
void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

const char* const kNmeaNames[10] = {"GGA", "GLL", "GSA", "GSV", "RMC", "VTG", "MSS", "USER8", "USER9", "USER10"};

// Indexes as in kNmeaNames, 0 for GGA through 5 for VTG; 6 to 9 give an empty string, so querying
// or enabling them sends nothing.
std::string NmeaMessage(size_t index, const SimEpoch& e) {
  switch (index) {
    case 0: return NmeaGGA(e);
    case 1: return NmeaGLL(e);
    case 2: return NmeaGSA(e);
    case 3: return NmeaGSV(e);
    case 4: return NmeaRMC(e);
    case 5: return NmeaVTG(e);
    default: return {};  // this receiver has no MSS beacon receiver and no user messages
  }
}

}  // namespace

SimReceiver::SimReceiver(bool sirf, uint32_t baud, const Capture* replay, Log log)
    : sirf_(sirf), baud_(baud), replay_(replay), log_(std::move(log)) {}

std::string SimReceiver::State() const {
  std::string s = std::string("protocol=") + (sirf_ ? "SiRF" : "NMEA") + " baud=" + std::to_string(baud_) + " rates=";
  for (int i = 0; i < 10; ++i) s += (i ? "," : "") + std::to_string(rates_[i]);
  return s;
}

bool SimReceiver::TakeRestart() {
  const bool r = restarted_;
  restarted_ = false;
  return r;
}

void SimReceiver::Restart(unsigned resetConfig) {
  // The next burst is second 0 again, and a replay starts from its first burst.
  second_ = 0;
  replayIndex_ = 0;
  restarted_ = true;
  reader_.Clear();
  char cfg[8];
  const auto [end, ec] = std::to_chars(cfg, cfg + sizeof cfg, resetConfig, 16);
  (void)ec;
  log_("restart reset=0x" + std::string(cfg, end) + " " + State());
}

std::vector<uint8_t> SimReceiver::DetectionPattern(bool sirf, uint32_t baud, unsigned variant) {
  if (sirf) {
    switch (baud) {
      case 4800: return {0x00, 0xF8, 0x80, 0x00, 0xF8, 0x00, 0x00};
      // Odd variants pick the second pattern and even ones the first; rates without a case give an
      // empty pattern.
      case 9600: return variant % 2 ? std::vector<uint8_t>{0x00, 0x7E, 0x06, 0x7E} : std::vector<uint8_t>{0x00, 0x1E, 0x60, 0x00};
      case 38400: return {variant % 2 ? uint8_t{0xAC} : uint8_t{0xA8}};
      case 57600: return {0x2C};
      default: return {};
    }
  }
  switch (baud) {
    case 4800: return variant % 2 ? std::vector<uint8_t>{0x80, 0x80, 0xF8, 0xF8} : std::vector<uint8_t>{0x00, 0x80, 0x80, 0xF8, 0x00};
    case 9600: return variant % 2 ? std::vector<uint8_t>{0x86, 0x98, 0xE6, 0x98} : std::vector<uint8_t>{0x60, 0x86, 0x7E, 0x98};
    case 38400: return {0x29};
    default: return {};
  }
}

std::vector<uint8_t> SimReceiver::Noise(size_t size) {
  // Bytes that could start a sentence, a frame or a detection pattern are left out, so noise never
  // reads as data or as a rate.
  static constexpr uint8_t kExcluded[] = {0x24, 0xA0, 0xA2, 0x00, 0x80, 0x60, 0x86, 0x29, 0x2C, 0xA8, 0xAC};
  std::vector<uint8_t> out;
  out.reserve(size);
  while (out.size() < size) {
    // xorshift32 with shifts 13, 17 and 5 from a fixed seed, continued across calls; the byte is
    // bits 11 to 18, and excluded values are drawn again until size bytes are accepted.
    noiseState_ ^= noiseState_ << 13;
    noiseState_ ^= noiseState_ >> 17;
    noiseState_ ^= noiseState_ << 5;
    const uint8_t b = static_cast<uint8_t>(noiseState_ >> 11);
    if (std::find(std::begin(kExcluded), std::end(kExcluded), b) == std::end(kExcluded)) out.push_back(b);
  }
  return out;
}

std::vector<uint8_t> SimReceiver::CleanBurst(int64_t utcMs) {
  // A replay is used only while its protocol matches the receiver's current one, cycling through
  // its bursts; otherwise the burst is built from FixModel.
  if (replay_ && replay_->sirf == sirf_ && !replay_->bursts.empty()) {
    return replay_->bursts[replayIndex_++ % replay_->bursts.size()];
  }
  const SimEpoch e = FixModel::At(second_, utcMs);
  std::vector<uint8_t> out;
  if (sirf_) {
    Append(out, BuildSiRFFrame(SirfNavigation(e)));
    Append(out, BuildSiRFFrame(SirfTracker(e)));
    Append(out, BuildSiRFFrame(SirfClockStatus(e)));
  } else {
    for (size_t m = 0; m < 6; ++m) {
      // A rate of r sends message m every r-th second: r 5 sends at seconds 0, 5 and 10, and r 0
      // never sends, which also keeps the modulo off zero.
      if (rates_[m] != 0 && second_ % rates_[m] == 0) Append(out, NmeaMessage(m, e));
    }
  }
  return out;
}

std::vector<uint8_t> SimReceiver::NextBurst(int64_t utcMs) {
  std::vector<uint8_t> clean = CleanBurst(utcMs);
  // Advanced after building, so the first burst after start or restart is second 0.
  ++second_;
  return clean;
}

SimReceiver::Heard SimReceiver::Hear(const std::vector<uint8_t>& run, bool burstStart, std::optional<uint32_t> lineRate,
                                     bool exactSize, uint32_t sentAt) {
  Heard h;
  // An unread rate never matches, so the run is heard as noise without detection bytes.
  if (lineRate && *lineRate == sentAt) {
    h.bytes = run;
    h.clean = true;
    return h;
  }
  if (burstStart) {
    if (lineRate && *lineRate == 19200) h.pattern = DetectionPattern(sirf_, sentAt, garbageBursts_);
    // Counts every burst opened at a wrong rate, not only at 19200, and the variant follows that
    // count.
    ++garbageBursts_;
  }
  if (exactSize && h.pattern.size() > run.size()) h.pattern.resize(run.size());
  h.bytes = h.pattern;
  // With exactSize the output is exactly as long as the run; otherwise a burst's noise is clamped,
  // so a 10-byte burst gives 32 bytes and a 5000-byte burst 2000, both after the pattern.
  const size_t noise = exactSize ? run.size() - h.pattern.size() : burstStart ? std::clamp<size_t>(run.size(), 32, 2000) : run.size();
  Append(h.bytes, Noise(noise));
  return h;
}

std::vector<uint8_t> SimReceiver::Receive(const uint8_t* data, size_t size, std::optional<uint32_t> lineRate,
                                          int64_t utcMs) {
  std::vector<uint8_t> answer;
  // lineRate is one value for the whole chunk while baud_ can change inside it: after an accepted
  // rate command, later commands of the same chunk are ignored unless the line already runs at the
  // new rate.
  for (const ReceivedCommand& c : reader_.Feed(data, size)) {
    const std::string shown = c.frame ? HexText(c.bytes, " ") : std::string(c.bytes.begin(), c.bytes.end());
    if (!c.good) {
      log_(std::string("rejected ") + (c.frame ? "frame " : "sentence ") + shown + " (checksum)");
      continue;
    }
    log_("command " + shown);
    if (!lineRate || *lineRate != baud_) {
      log_("ignored: the line runs at " + (lineRate ? std::to_string(*lineRate) : std::string("?")) +
           " bit/s, the receiver at " + std::to_string(baud_));
      continue;
    }
    if (c.frame != sirf_) {
      log_(std::string("ignored: the receiver talks ") + (sirf_ ? "SiRF binary" : "NMEA"));
      continue;
    }
    Append(answer, c.frame ? HandleFrame(c.bytes) : HandleSentence(shown, utcMs));
  }
  return answer;
}

std::vector<uint8_t> SimReceiver::HandleSentence(const std::string& text, int64_t utcMs) {
  const std::vector<std::string> f = Split(text);
  std::vector<int64_t> n;
  // Every field after the name must be a number, and one bad field drops the whole sentence; n[0]
  // is field 1.
  for (size_t i = 1; i < f.size(); ++i) {
    const auto v = Number(f[i]);
    if (!v) {
      log_("ignored: field " + std::to_string(i) + " of " + f[0] + " is not a number");
      return {};
    }
    n.push_back(*v);
  }
  if (f[0] == "$PSRF100" && n.size() >= 2) {
    if (n[0] != 0 && n[0] != 1) {
      log_("ignored: unknown protocol " + std::to_string(n[0]));
      return {};
    }
    // The protocol applies even when the rate is out of range and the old rate is kept.
    sirf_ = n[0] == 0;
    if (n[1] > 0 && n[1] <= 4000000) baud_ = static_cast<uint32_t>(n[1]);
    log_("applied " + State());
  } else if (f[0] == "$PSRF101" && n.size() >= 8) {
    // Field 8 holds the reset configuration, and only its low byte is passed on.
    Restart(static_cast<unsigned>(n[7] & 0xFF));
  } else if (f[0] == "$PSRF103" && n.size() >= 3 && n[0] >= 0 && n[0] < 10) {
    const size_t m = static_cast<size_t>(n[0]);
    if (n[1] == 1) {
      log_(std::string("query ") + kNmeaNames[m]);
      // Mode 1 answers at once from the current second without advancing it, and leaves the rate
      // untouched.
      const std::string s = NmeaMessage(m, FixModel::At(second_, utcMs));
      return std::vector<uint8_t>(s.begin(), s.end());
    }
    rates_[m] = static_cast<uint8_t>(std::clamp<int64_t>(n[2], 0, 255));
    log_("applied " + State());
  } else {
    log_("ignored: " + f[0] + " is not obeyed");
  }
  return {};
}

std::vector<uint8_t> SimReceiver::HandleFrame(const std::vector<uint8_t>& frame) {
  // The payload is the frame without its first four and last four bytes; p[0] is the message ID.
  const std::vector<uint8_t> p(frame.begin() + 4, frame.end() - 4);
  const uint8_t mid = p[0];
  auto reply = [](uint8_t id, uint8_t what) { return BuildSiRFFrame(std::vector<uint8_t>{id, what}); };
  if (mid == 128 && p.size() >= 25) {
    const std::vector<uint8_t> ack = reply(0x0B, mid);
    Restart(p[24]);
    return ack;
  }
  if (mid == 129 && p.size() >= 24) {
    // The rates sit in every second byte from p[2] to p[20], and the new rate is the 16-bit
    // big-endian p[22] and p[23], so 12 C0 gives 4800; rate 0 keeps the old one, and no
    // acknowledgement is returned.
    for (size_t i = 0; i < 10; ++i) rates_[i] = p[2 + 2 * i];
    const uint32_t baud = (static_cast<uint32_t>(p[22]) << 8) | p[23];
    sirf_ = false;
    if (baud > 0) baud_ = baud;
    log_("applied " + State());
    return {};
  }
  if (mid == 134 && p.size() >= 9) {
    const std::vector<uint8_t> ack = reply(0x0B, mid);
    // The rate is the big-endian p[1] to p[4]; an out-of-range rate keeps the old one but is still
    // acknowledged.
    const uint32_t baud = U32At(p, 1);
    if (baud > 0 && baud <= 4000000) baud_ = baud;
    log_("applied " + State());
    return ack;
  }
  if ((mid == 151 && p.size() >= 9) || (mid == 167 && p.size() >= 25)) {
    log_("acknowledged " + std::to_string(mid));
    return reply(0x0B, mid);
  }
  log_("refused " + std::to_string(mid));
  return reply(0x0C, mid);
}
