#pragma once
// What the receive session asks of the main window. The window draws what it is told and asks the
// user; it keeps none of the session's state. Tests record the calls.
//
// Everything is called on the GUI thread, from inside the session's handlers.
#include <cstdint>
#include <optional>
#include <string>

#include "protocols/SetRecord.h"

// The fix LED's pictures in ImageList2.
inline constexpr int kFixImageNoFix = 1;
inline constexpr int kFixImageFix = 3;

// The four LEDs of the serial link, as values.
struct TSessionLeds {
  bool Com = false;   // LED_Com: the port is open
  bool Data = false;  // LED_Data: bytes arrived within the last block's time
  // LED_BaudRate: messages decoded at the port's present rate and protocol, the last one recently
  // enough for the receiver's pace (ClaimHold).
  bool Sync = false;
  bool Fix = false;  // ValidateLED lit
  // The picture ValidateLED shows when lit, an index into ImageList2: kFixImageNoFix,
  // kFixImageFix; 0, dark, while no position message has chosen one since the port opened or
  // closed, or no message has confirmed it in time, so that a line that tells nothing never shows
  // the picture of a fix.
  int FixImage = 0;

  bool operator==(const TSessionLeds&) const = default;
};

// The user's choice in the data-source dialog.
struct TPortChoice {
  std::string Port;                    // a device path, or "COMn"
  std::optional<uint32_t> BaudRate;    // empty: the rate stays
  bool SiRF = false;                   // SiRF binary, else NMEA
};

class TSessionWindow {
 public:
  virtual ~TSessionWindow() = default;

  // The LEDs now show `leds` (called only when a value changed).
  virtual void LedsChanged(const TSessionLeds& leds) = 0;
  // The port and baud-rate labels ("7" for COM7, "ttyUSB0"; "4800").
  virtual void PortLabelChanged(const std::string& text) = 0;
  virtual void BaudRateLabelChanged(const std::string& text) = 0;
  // The settings record's protocol was assigned (on every assignment, changed or not); an open
  // command dialog follows it.
  virtual void ProtocolChanged(TGPSProtocol protocol) = 0;
  // Offers the data-source dialog modally; empty when the user did not choose OK.
  virtual std::optional<TPortChoice> ChoosePort() = 0;
  // Lets the Connect button up. A button that was down reports the change, which runs the
  // session's ConnectBtnDownChange(false) inside this call.
  virtual void ReleaseConnectBtn() = 0;
  // An error box with one OK button; returns when the user has closed it.
  virtual void ShowErrorBox(const std::string& text) = 0;
};
