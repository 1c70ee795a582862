/*
 * Turns the handheld program's command-page choices into receiver commands, choosing the SiRF
 * binary or the NMEA form of each from the link's current protocol and sending nothing for any
 * other protocol. Every command goes through Send, which writes to the port and then waits or
 * warns. Where a command switches the receiver's baud rate or protocol, the link's own rate and
 * protocol are changed only after the write succeeded. The NMEA and SiRF pages store the chosen
 * baud rate in the settings record whether or not anything was sent.
 */
#include "handheld/core/CommandPages.h"

#include <algorithm>

#include "handheld/core/NmeaCommands.h"
#include "handheld/core/SirfCommands.h"

namespace handheld {
namespace {

// Writes one command; on success pauses and returns true, on failure warns and returns false.
template <typename Bytes>
bool Send(PageContext& page, const Bytes& bytes, const char* warning) {
  if (!page.link.WritePort(bytes.data(), bytes.size())) {
    page.warn(warning);
    return false;
  }
  // The pause is sized by the link from this command's byte count.
  page.sleep(page.link.PauseMs(bytes.size()));
  return true;
}

}  // namespace

void InitializePageOk(PageContext& page, const InitializeChoice& choice) {
  // The reset mode is ORed with the raw-track and development-data flag bits into one reset-config
  // byte, which both command forms carry.
  const uint8_t config = static_cast<uint8_t>(choice.mode | (choice.rawTrack ? rcRawTrack : 0) |
                                              (choice.developmentData ? rcDevelopData : 0));
  switch (page.link.CurrentProtocol()) {
    case psSiRF: {
      NaviInitCommand c;
      c.clockDrift = 96000;
      c.channels = 12;
      c.resetConfig = config;
      // Both forms use clock drift 96000 and 12 channels. The result of Send is not checked, so a
      // failed write still goes on to the factory step below.
      Send(page, BuildSetNaviInit(c), "ID128 Command Error!");
      break;
    }
    case psNMEA: {
      PSRF101Data d;
      d.ClockDrift = 96000;
      d.Channels = 12;
      d.ResetConfig = config;
      Send(page, BuildPSRF101(d), "SiRF101 Command Error!");
      break;
    }
    default:
      break;
  }
  // After a factory reset, whatever the write's outcome, it waits kFactoryResetWaitMs, switches
  // the link to auto-scan and shows the scan box checked.
  if (choice.mode == rmFactory) {
    page.sleep(kFactoryResetWaitMs);
    page.link.SetCurrentProtocol(psAutoScan);
    DisplayBatch scan;
    scan.scanChecked = true;
    page.link.Ui().ShowChanges(std::move(scan));
  }
}

void NmeaPageOk(PageContext& page, SettingsRecord& settings, int32_t baud, const std::array<int, 10>& rates) {
  settings.NmeaBaudRate = baud;
  std::array<uint8_t, 10> rate{};
  // Each rate is clamped into a byte, so 300 becomes 255 and -4 becomes 0. The same clamped values
  // are the ones saved at the end.
  for (size_t k = 0; k < rates.size(); ++k) rate[k] = static_cast<uint8_t>(std::clamp(rates[k], 0, 255));
  switch (page.link.CurrentProtocol()) {
    case psSiRF: {
      NMEAModeCommand c;
      c.mode = 2;
      for (size_t k = 0; k < rate.size(); ++k) c.rates[k] = {rate[k], 1};
      c.baudRate = static_cast<uint16_t>(baud);
      if (Send(page, BuildSetNMEAMode(c), "ID129 Command Error!")) {
        page.link.SetPortBaudRate(baud);
        page.link.SetCurrentProtocol(psNMEA);
      }
      break;
    }
    case psNMEA: {
      // In NMEA mode each of the ten messages gets its own PSRF103. A failed one only warns, and
      // the rest are still sent.
      for (size_t k = 0; k < rate.size(); ++k) {
        PSRF103Data d;
        d.Msg = static_cast<uint8_t>(k);
        d.Mode = 0;
        d.Rate = rate[k];
        d.CheckSum = 1;
        Send(page, BuildPSRF103(d), "SiRF103 Command Error!");
      }
      // The port rate changes only when the new rate differs and the PSRF100 write succeeds.
      if (baud != page.link.PortBaudRate()) {
        PSRF100Data d;
        d.Protocol = 1;
        d.BaudRate = baud;
        d.DataBits = 8;
        d.StopBits = 1;
        d.Parity = 0;
        if (Send(page, BuildPSRF100(d), "SiRF100 Command Error!")) page.link.SetPortBaudRate(baud);
      }
      break;
    }
    default:
      break;
  }
  for (size_t k = 0; k < rate.size(); ++k) settings.MsgRates[k] = std::to_string(rate[k]);
}

void SirfPageOk(PageContext& page, SettingsRecord& settings, int32_t baud) {
  settings.SirfBaudRate = baud;
  switch (page.link.CurrentProtocol()) {
    case psSiRF: {
      // If the port is already at that rate, nothing is sent.
      if (baud == page.link.PortBaudRate()) break;
      SerialPortCommand c;
      c.baudRate = static_cast<uint32_t>(baud);
      c.dataBits = 8;
      c.stopBits = 1;
      c.parity = 0;
      if (Send(page, BuildSetSerialPort(c), "ID134 Command Error!")) page.link.SetPortBaudRate(baud);
      break;
    }
    // From NMEA, PSRF100 with protocol 0 is sent even at an unchanged rate. On success the link is
    // moved to SiRF at the new rate.
    case psNMEA: {
      PSRF100Data d;
      d.Protocol = 0;
      d.BaudRate = baud;
      d.DataBits = 8;
      d.StopBits = 1;
      d.Parity = 0;
      if (Send(page, BuildPSRF100(d), "SiRF100 Command Error!")) {
        page.link.SetPortBaudRate(baud);
        page.link.SetCurrentProtocol(psSiRF);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace handheld
