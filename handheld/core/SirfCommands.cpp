/*
 * Builds SiRF binary command frames whose total size is fixed by each builder's return type.
 * FrameWriter places the message ID at payload offset 0. Its U8, U16 and U32 calls write fields
 * big-endian at chosen payload offsets and can be chained. Finish then adds the A0 A2 start, the
 * length, the checksum over the whole payload and the B0 B3 end. OneByteCommand and SerialCommand
 * share the two layouts that several message IDs use. The byte-swap helpers stand apart from the
 * frame building.
 */
#include "handheld/core/SirfCommands.h"

#include "platform/WireChecksums.h"

namespace handheld {

namespace {

// Fills a frame of payload length N = Size - 8: the caller's writer puts the body fields at their
// payload offsets, big-endian; Finish adds start, length, checksum and end.
template <size_t Size>
class FrameWriter {
 public:
  // Start (2), length (2), checksum (2) and end (2) take eight bytes. So Size 10 leaves a 2-byte
  // payload: the ID and one field.
  static constexpr size_t kPayload = Size - 8;
  // At least nine bytes are needed so the payload can hold the ID.
  static_assert(Size >= 9);

  // The ID sits at frame index 4, right after the start and length bytes, and is part of the
  // checksummed payload.
  explicit FrameWriter(uint8_t id) { frame_[4] = id; }

  // Payload offset `at` (the message ID is at 0).
  FrameWriter& U8(size_t at, uint8_t v) {
    // at() throws std::out_of_range past the frame. An offset from kPayload up lands on bytes that
    // Finish overwrites, so fields must stay below kPayload.
    frame_.at(4 + at) = v;
    return *this;
  }
  FrameWriter& U16(size_t at, uint16_t v) {
    U8(at, static_cast<uint8_t>(v >> 8));
    return U8(at + 1, static_cast<uint8_t>(v));
  }
  // High half first: 9600 (0x00002580) becomes 00 00 25 80.
  FrameWriter& U32(size_t at, uint32_t v) {
    U16(at, static_cast<uint16_t>(v >> 16));
    return U16(at + 2, static_cast<uint16_t>(v));
  }

  std::array<uint8_t, Size> Finish() {
    frame_[0] = 0xA0;
    frame_[1] = 0xA2;
    frame_[2] = static_cast<uint8_t>(kPayload >> 8);
    frame_[3] = static_cast<uint8_t>(kPayload);
    // The checksum must be computed after every field is written; fields set after Finish would
    // not be covered.
    const uint16_t sum = SiRFChecksum(&frame_[4], kPayload);
    frame_[4 + kPayload] = static_cast<uint8_t>(sum >> 8);
    frame_[5 + kPayload] = static_cast<uint8_t>(sum);
    frame_[6 + kPayload] = 0xB0;
    frame_[7 + kPayload] = 0xB3;
    return frame_;
  }

 private:
  std::array<uint8_t, Size> frame_ = {};
};

SirfFrame10 OneByteCommand(uint8_t id, uint8_t body) { return FrameWriter<10>(id).U8(1, body).Finish(); }

SirfFrame17 SerialCommand(uint8_t id, const SerialPortCommand& c) {
  return FrameWriter<17>(id)
      .U32(1, c.baudRate)
      .U8(5, c.dataBits)
      .U8(6, c.stopBits)
      .U8(7, c.parity)
      .U8(8, c.reserved)
      .Finish();
}

}  // namespace

uint32_t SwapBytes32(uint32_t v) {
  // 0x11223344 becomes 0x44332211.
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Only the low 16 bits are used: 0x00AB1234 gives 0x3412.
uint16_t SwapBytes16(uint32_t v) { return static_cast<uint16_t>(((v & 0xFF) << 8) | ((v >> 8) & 0xFF)); }

std::array<uint8_t, 33> BuildSetNaviInit(const NaviInitCommand& c) {
  // Signed fields keep their two's-complement bits through the cast. The 33-byte frame holds a
  // 25-byte payload, so the last field sits at offset 24.
  return FrameWriter<33>(128)
      .U32(1, static_cast<uint32_t>(c.x))
      .U32(5, static_cast<uint32_t>(c.y))
      .U32(9, static_cast<uint32_t>(c.z))
      .U32(13, static_cast<uint32_t>(c.clockDrift))
      .U32(17, c.towSeconds * 100u)  // the receiver counts hundredths of a second
      .U16(21, c.gpsWeek)
      .U8(23, c.channels)
      .U8(24, c.resetConfig)
      .Finish();
}

std::array<uint8_t, 32> BuildSetNMEAMode(const NMEAModeCommand& c) {
  FrameWriter<32> w(129);
  w.U8(1, c.mode);
  // Ten rate and checksum pairs fill offsets 2 to 21, and the baud rate takes 22 and 23, ending
  // the 24-byte payload.
  for (size_t i = 0; i < c.rates.size(); ++i) w.U8(2 + 2 * i, c.rates[i].rate).U8(3 + 2 * i, c.rates[i].checksum);
  return w.U16(22, c.baudRate).Finish();
}

SirfFrame10 BuildSetPollSWVersion(uint8_t control) { return OneByteCommand(132, control); }

SirfFrame17 BuildSetSerialPort(const SerialPortCommand& c) { return SerialCommand(134, c); }

std::array<uint8_t, 22> BuildSetNaviMode(const NaviModeCommand& c) {
  return FrameWriter<22>(136)
      .U8(1, c.mode3D)
      .U8(2, c.altitudeConstraint)
      .U8(3, c.degradedMode)
      .U8(4, c.reserved)
      .U8(5, c.deadReckoning)
      .U16(6, static_cast<uint16_t>(c.altitude))
      .U8(8, c.altitudeHoldMode)
      .U8(9, c.altitudeSource)
      .U8(10, c.coastTimeout)
      .U8(11, c.degradedTimeout)
      .U8(12, c.deadReckoningTimeout)
      .U8(13, c.trackSmoothing)
      .Finish();
}

SirfFrame13 BuildSetDOPMode(const DOPModeCommand& c) {
  return FrameWriter<13>(137).U8(1, c.mode).U8(2, c.gdop).U8(3, c.pdop).U8(4, c.hdop).Finish();
}

SirfFrame11 BuildSetDGPSMode(uint8_t mode, uint8_t timeout) {
  return FrameWriter<11>(138).U8(1, mode).U8(2, timeout).Finish();
}

// Negative masks go out as two's complement: −50 tenths of a degree becomes FF CE.
SirfFrame13 BuildSetELEVMask(int16_t trackingMask, int16_t navigationMask) {
  return FrameWriter<13>(139)
      .U16(1, static_cast<uint16_t>(trackingMask))
      .U16(3, static_cast<uint16_t>(navigationMask))
      .Finish();
}

SirfFrame11 BuildSetPowerMask(uint8_t trackingMask, uint8_t navigationMask) {
  return FrameWriter<11>(140).U8(1, trackingMask).U8(2, navigationMask).Finish();
}

SirfFrame11 BuildSetEditResi(uint16_t residual) { return FrameWriter<11>(141).U16(1, residual).Finish(); }

SirfFrame10 BuildSetSteadyStateDetector(uint8_t threshold) { return OneByteCommand(142, threshold); }

SirfFrame10 BuildSetStatNav(uint8_t staticNavigation) { return OneByteCommand(143, staticNavigation); }

SirfFrame10 BuildSetPollClockStatus(uint8_t control) { return OneByteCommand(144, control); }

SirfFrame17 BuildSetDGPSPort(const SerialPortCommand& c) { return SerialCommand(145, c); }

SirfFrame17 BuildLowPower(const LowPowerCommand& c) {
  // The 9-byte payload holds the ID, two 16-bit fields and the 32-bit on-time.
  return FrameWriter<17>(151).U16(1, c.pushToFix).U16(3, c.dutyCycle).U32(5, c.onTime).Finish();
}

SirfFrame10 BuildSetPollNaviPara(uint8_t reserved) { return OneByteCommand(152, reserved); }

SirfFrame10 BuildLPAcqParams(uint8_t value) { return OneByteCommand(167, value); }

}  // namespace handheld
