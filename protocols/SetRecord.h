#pragma once
// The desktop program's settings and state record (the main window's `SR`): the protocol of the
// serial line with its change event, and the state the main window, its handlers and the dialogs
// share: the last navigation and clock messages, the averaged signal values, the receiver commands
// last sent (so that the command dialog opens with them) and the pending baud or protocol switch.
//
// Thread: GUI thread only. A handler of OnProtocolChange runs inside SetProtocol.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "protocols/NMEAInput.h"
#include "protocols/SiRFCommands.h"
#include "protocols/SiRFRecords.h"

enum TGPSProtocol : uint8_t {
  gpSiRF = 0,          // SiRF binary is decoded
  gpNMEA = 1,          // NMEA 0183 is decoded
  gpASCII = 2,         // nothing is decoded
  gpBINARY = 3,        // nothing is decoded
  gpAutoDetect = 4,    // the baud-rate search runs
  gpAutoProtocol = 5,  // the protocol search runs
};

enum TSignalGraphType : uint8_t { stBar = 0, stLine = 1 };

// Values of FPendingSwitch: the switch that waits for the command to leave the port.
enum : uint8_t {
  kSwitchNone = 0,
  kSwitchMainPortBaud = 1,  // the receiver's main port moves to FSerialPort.BaudRate
  kSwitchToNMEA = 4,        // the receiver switches to NMEA at FSwitchNMEA.BaudRate
};

// The protocol's text in the configuration file: "SiRF", "NMEA", "ASCII", "Binary", "Auto",
// "AutoProtocol"; empty for a value outside the enumeration.
std::string ProtocolToStr(TGPSProtocol Value);

// The value whose text equals Text without regard to letter case; gpAutoDetect when none does.
TGPSProtocol StrToProtocol(std::string_view Text);

class TSetRecord {
 public:
  using TProtocolChangeEvent = std::function<void(TSetRecord* Sender, TGPSProtocol Value)>;

  // As created: protocol gpAutoProtocol (no handler is bound yet, so no event), MsgSounds on.
  TSetRecord();
  TSetRecord(const TSetRecord&) = delete;
  TSetRecord& operator=(const TSetRecord&) = delete;

  // The values the main window's form gives the record before it binds OnProtocolChange: the four
  // switches off, protocol gpSiRF, MsgSounds off, signal graph stBar.
  void LoadFormValues();

  // Stored only; nothing in the program reads or writes them.
  bool UpdateBoot = false;
  bool ValidTarget = false;
  bool LoadTargetOnly = false;
  bool StarII = false;
  std::string BootLoaderFile, BootFile, TargetLoaderFile, TargetFile, TargetLoaderFileStar2,
      TargetFileStar2;

  TGPSProtocol Protocol() const { return FProtocol; }
  // Stores the value, then fires OnProtocolChange, on every call, also when nothing changed.
  void SetProtocol(TGPSProtocol Value);

  bool MsgSounds = false;                  // nothing in the program reads it
  TSignalGraphType SignalGraphType = stBar;  // nothing in the program reads it
  TProtocolChangeEvent OnProtocolChange;

  // True when SVID is one of the satellites of the last navigation solution (the first SVCount
  // entries of FNavigation.PRN, at most the twelve it holds).
  bool IsSVUsed(uint8_t SVID) const;

  // Shared state; all zero at creation. Arrays that the program numbers from 1 count from 0 here
  // (FAvgCNo[0] is channel 1).
  TNavigationMsg FNavigation;       // last SiRF navigation, or only satellites from an NMEA GSA
  TClockStatusMsg FClockStatus;     // last SiRF clock status
  uint8_t FPendingSwitch = kSwitchNone;  // received blocks are dropped while it is not kSwitchNone
  int32_t FBaudRate = 0;            // from the configuration file, to set the port at start
  std::array<double, 12> FAvgCNo{};  // average carrier-to-noise value of each channel
  TNaviInitMsg FInitData;           // last SiRF initialise command
  TSerialPortMsg FSerialPort;       // main serial port settings last sent
  TLowPowerMsg FLowPower;           // power mode last sent
  TSwitchNMEAMsg FSwitchNMEA;       // NMEA message rates, last switch-to-NMEA command
  std::array<bool, kNMEARateItems> FMsgEnabled{};  // which NMEA messages are on, NMEARateItem order
  TPSRF101Data FPSRF101;            // last $PSRF101
  TLPAcqParamsMsg FLPAcqParams;     // low-power acquisition parameters last sent

 private:
  TGPSProtocol FProtocol = gpAutoProtocol;
};
